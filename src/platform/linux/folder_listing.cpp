#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/code_page.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

bool endsWithSeparator(std::u16string_view path) {
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

bool isHidden(std::string_view name) {
    return name.front() == '.' && name != "." && name != "..";
}

}  // namespace

FolderListing::FolderListing(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) {
        return;
    }
    if (endsWithSeparator(path)) {
        m_dir = ::opendir(native->c_str());
        return;
    }
    struct stat info {};
    if (::lstat(native->c_str(), &info) == 0) {
        const std::u16string_view::size_type cut = path.find_last_of(u"\\/");
        m_singleEntry = std::u16string(path.substr(cut + 1));
    }
}

FolderListing::~FolderListing() {
    if (m_dir != nullptr) {
        ::closedir(static_cast<DIR*>(m_dir));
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
    while (const dirent* entry = ::readdir(static_cast<DIR*>(m_dir))) {
        const std::string_view name = entry->d_name;
        if (!isHidden(name)) {
            m_lastIsPlainFile = entry->d_type == DT_REG;
            return fromCodePage(name);
        }
    }
    ::closedir(static_cast<DIR*>(m_dir));
    m_dir = nullptr;
    return {};
}

int FolderListing::handle() const {
    return m_dir != nullptr ? ::dirfd(static_cast<DIR*>(m_dir)) : -1;
}

std::optional<uint32_t> attributesOf(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    struct stat info {};
    if (!native || ::lstat(native->c_str(), &info) != 0) {
        return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? kAttributeDirectory : kAttributeArchive;
    }
    if (::stat(native->c_str(), &info) != 0) {
        return kAttributeReparsePoint;
    }
    return kAttributeReparsePoint |
           (S_ISDIR(info.st_mode) ? kAttributeDirectory : kAttributeArchive);
}

}  // namespace wendrel::platform
