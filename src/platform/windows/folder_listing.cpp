#include "platform/folder_listing.h"

#include <windows.h>

#include <memory>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// An open FindFirstFileExW listing with the entry it found and has not given yet.
struct FindState {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry{};
    // FindFirstFileExW has already filled the entry, so next() must give it before asking for
    // another, or the first one would be lost.
    bool entryPending = true;
};

bool endsWithSeparator(std::u16string_view path) {
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

// Links and junctions are reparse points, so even a link to a file is not plain.
bool isPlainFile(const WIN32_FIND_DATAW& entry) {
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return (entry.dwFileAttributes & kNotPlain) == 0;
}

}  // namespace

// Windows holds no folder open for a later listing: every listing opens its folder by path.
HeldFolder::HeldFolder(HeldFolder&&) noexcept {}

HeldFolder& HeldFolder::operator=(HeldFolder&&) noexcept {
    return *this;
}

HeldFolder::~HeldFolder() = default;

FolderListing::FolderListing(std::u16string_view path) {
    openByPath(path);
}

FolderListing::FolderListing(std::u16string_view path, HeldFolder) {
    openByPath(path);
}

void FolderListing::openByPath(std::u16string_view path) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return;
    }
    if (endsWithSeparator(path)) {
        auto state = std::make_unique<FindState>();
        // If this fails, m_dir stays null and the listing looks empty. On success m_dir owns the
        // state until next() reaches the end or the destructor runs.
        state->find = FindFirstFileExW((*native + L"*").c_str(), FindExInfoBasic, &state->entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (state->find != INVALID_HANDLE_VALUE) {
            m_dir = state.release();
        }
        return;
    }
    if (GetFileAttributesW(native->c_str()) != INVALID_FILE_ATTRIBUTES) {
        // For "C:\a\b.txt" the last separator is at 4, so the name is "b.txt".
        const std::u16string_view::size_type cut = path.find_last_of(u"\\/");
        m_singleEntry = std::u16string(path.substr(cut + 1));
    }
}

FolderListing::~FolderListing() {
    if (m_dir != nullptr) {
        auto* state = static_cast<FindState*>(m_dir);
        FindClose(state->find);
        delete state;
    }
}

std::u16string FolderListing::next() {
    m_lastIsPlainFile = false;
    if (m_singleEntry) {
        std::u16string name = std::move(*m_singleEntry);
        m_singleEntry.reset();
        return name;
    }
    if (m_dir == nullptr) {
        return {};
    }
    auto* state = static_cast<FindState*>(m_dir);
    for (;;) {
        if (!state->entryPending && !FindNextFileW(state->find, &state->entry)) {
            break;
        }
        state->entryPending = false;
        const auto* name = reinterpret_cast<const char16_t*>(state->entry.cFileName);
        if (!isLeftOutByAttributes(state->entry.dwFileAttributes)) {
            m_lastIsPlainFile = isPlainFile(state->entry);
            return std::u16string(name);
        }
        if (m_leftOut != nullptr) {
            m_leftOut->emplace_back(name);
        }
    }
    FindClose(state->find);
    delete state;
    m_dir = nullptr;
    return {};
}

int FolderListing::handle() const {
    return -1;
}

std::optional<uint32_t> FolderListing::lastEntryAttributes(std::u16string_view path) const {
    // While a find is open the path is ignored, so next() must have given the entry being asked
    // about.
    if (m_dir == nullptr) {
        return attributesOf(path);
    }
    return static_cast<const FindState*>(m_dir)->entry.dwFileAttributes;
}

HeldFolder FolderListing::holdLastEntry(std::u16string_view) const {
    return HeldFolder();
}

HeldFolder FolderListing::holdListedFolder() const {
    return HeldFolder();
}

std::optional<uint32_t> attributesOf(std::u16string_view path) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return std::nullopt;
    }
    const DWORD attributes = GetFileAttributesW(native->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    return attributes;
}

}  // namespace wendrel::platform
