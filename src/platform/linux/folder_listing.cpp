/*
 * Lists a folder's entries through a directory stream and tells their attributes, asking relative
 * to the open folder where it can. A path that ends in a separator opens the folder; any other
 * path gives its own last part once, if something is there. next() moves the listing on and notes
 * the entry's type, from which lastEntryAttributes() may answer without a system call. A
 * HeldFolder owns an open descriptor that can start another listing without a new lookup by path.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/code_page.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

bool endsWithSeparator(std::u16string_view path) {
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

// "." and ".." do not count as hidden, so next() returns them like other entries.
bool isHidden(std::string_view name) {
    return name.front() == '.' && name != "." && name != "..";
}

// The attribute value from an entry's own kind, and the kind of what a link leads to.
template <typename StatFollowing>
uint32_t attributesFrom(const struct stat& own, StatFollowing statFollowing) {
    if (!S_ISLNK(own.st_mode)) {
        return S_ISDIR(own.st_mode) ? kAttributeDirectory : kAttributeArchive;
    }
    struct stat target {};
    if (!statFollowing(target)) {
        // A link whose target cannot be read still has attributes: the link bit alone, with no
        // kind.
        return kAttributeReparsePoint;
    }
    return kAttributeReparsePoint |
           (S_ISDIR(target.st_mode) ? kAttributeDirectory : kAttributeArchive);
}

}  // namespace

HeldFolder::HeldFolder(HeldFolder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

HeldFolder::~HeldFolder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

FolderListing::FolderListing(std::u16string_view path, HeldFolder folder) {
    if (!folder.holds() || !endsWithSeparator(path)) {
        openByPath(path);
        return;
    }
    // fdopendir takes the descriptor over only when it succeeds; after a failure folder still owns
    // it and closes it on return.
    m_dir = ::fdopendir(folder.m_fd);
    if (m_dir == nullptr) {
        openByPath(path);
        return;
    }
    folder.m_fd = -1;  // the listing owns it now
}

FolderListing::FolderListing(std::u16string_view path) {
    openByPath(path);
}

void FolderListing::openByPath(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) {
        return;
    }
    if (endsWithSeparator(path)) {
        m_dir = ::opendir(native->c_str());
        return;
    }
    struct stat info {};
    // lstat looks at the link itself, so a link that leads nowhere is still listed.
    if (::lstat(native->c_str(), &info) == 0) {
        const std::u16string_view::size_type cut = path.find_last_of(u"\\/");
        // Without a separator cut is npos, and npos + 1 wraps to 0, which keeps the whole path as
        // the name.
        m_singleEntry = std::u16string(path.substr(cut + 1));
    }
}

FolderListing::~FolderListing() {
    if (m_dir != nullptr) {
        ::closedir(static_cast<DIR*>(m_dir));
    }
}

// An empty string marks the end. The type is reset first, so that a single entry or the end never
// keeps the type of the entry before.
std::u16string FolderListing::next() {
    m_lastIsPlainFile = false;
    m_lastType = DT_UNKNOWN;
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
            m_lastType = entry->d_type;
            return fromCodePage(name);
        }
    }
    ::closedir(static_cast<DIR*>(m_dir));
    // From here handle() gives -1, so attributes are asked for by path and no folder can be held.
    m_dir = nullptr;
    return {};
}

int FolderListing::handle() const {
    return m_dir != nullptr ? ::dirfd(static_cast<DIR*>(m_dir)) : -1;
}

std::optional<uint32_t> FolderListing::lastEntryAttributes(std::u16string_view path) const {
    // A folder or a plain file as the listing reports it is not a link.
    if (m_lastType == DT_DIR) {
        return kAttributeDirectory;
    }
    if (m_lastType == DT_REG) {
        return kAttributeArchive;
    }
    const int folder = handle();
    const std::u16string_view::size_type cut = path.find_last_of(u"\\/");
    if (folder < 0 || cut == std::u16string_view::npos) {
        return attributesOf(path);
    }
    // Reached for links, special files and entries whose type the file system did not report; only
    // the last part of the path is used, looked up in the open folder.
    const std::string name = toCodePage(path.substr(cut + 1));
    struct stat own {};
    if (name.empty() || ::fstatat(folder, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return attributesFrom(
        own, [&](struct stat& target) { return ::fstatat(folder, name.c_str(), &target, 0) == 0; });
}

HeldFolder FolderListing::holdLastEntry(std::u16string_view name) const {
    const int folder = handle();
    if (folder < 0 || name.empty() || name.find_first_of(u"\\/") != name.npos) {
        return HeldFolder();
    }
    // O_DIRECTORY and O_NOFOLLOW make this fail for a file or a link; the -1 then stands for
    // nothing held.
    return HeldFolder(::openat(folder, toCodePage(name).c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

HeldFolder FolderListing::holdListedFolder() const {
    const int folder = handle();
    // A duplicate has a life of its own: it stays open when the listing closes its stream.
    return HeldFolder(folder < 0 ? -1 : ::fcntl(folder, F_DUPFD_CLOEXEC, 0));
}

std::optional<uint32_t> attributesOf(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    struct stat own {};
    if (!native || ::lstat(native->c_str(), &own) != 0) {
        return std::nullopt;
    }
    return attributesFrom(
        own, [&](struct stat& target) { return ::stat(native->c_str(), &target) == 0; });
}

}  // namespace wendrel::platform
