#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/code_page.h"
#include "platform/folder_listing.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// Non-blocking, so that a FIFO named like a bookmark file cannot hold the open.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

}  // namespace

bool InputFile::open(std::u16string_view path) {
    close();
    const std::optional<std::string> native = nativePath(path);
    return native && adopt(::open(native->c_str(), kOpenFlags));
}

bool InputFile::openEntry(const FolderListing& folder, std::u16string_view name,
                          std::u16string_view path) {
    return openByName(folder.handle(), name, path, folder.lastEntryIsPlainFile());
}

bool InputFile::openHeldEntry(const HeldFolder& folder, std::u16string_view name,
                              std::u16string_view path, bool listedAsPlainFile) {
    return openByName(folder.m_fd, name, path, listedAsPlainFile);
}

bool InputFile::openByName(int folder, std::u16string_view name, std::u16string_view path,
                           bool listedAsPlainFile) {
    if (folder < 0 || name.empty() || name.find_first_of(u"\\/") != name.npos) {
        return open(path);
    }
    close();
    const NativeFile fd = ::openat(folder, toCodePage(name).c_str(), kOpenFlags);
    return listedAsPlainFile ? adoptListedPlainFile(fd) : adopt(fd);
}

bool InputFile::stillPlainFile() {
    struct stat info {};
    m_looked = true;
    return ::fstat(static_cast<int>(m_file), &info) == 0 && S_ISREG(info.st_mode);
}

bool InputFile::adopt(NativeFile fd) {
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(static_cast<int>(fd), &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(static_cast<int>(fd));
        return false;
    }
    m_file = fd;
    m_size = static_cast<size_t>(info.st_size);
    m_looked = true;
    return true;
}

std::optional<size_t> InputFile::readOnce(char* into, size_t room) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(m_file), into, room);
        if (got >= 0) {
            return static_cast<size_t>(got);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

std::optional<size_t> InputFile::readAt(uint64_t offset, char* into, size_t room) {
    for (;;) {
        const ssize_t got =
            ::pread(static_cast<int>(m_file), into, room, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<size_t>(got);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

std::optional<uint64_t> InputFile::currentSize() {
    struct stat info {};
    if (::fstat(static_cast<int>(m_file), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(info.st_size);
}

void InputFile::close() {
    if (m_file >= 0) {
        ::close(static_cast<int>(m_file));
        m_file = -1;
    }
}

}  // namespace wendrel::platform

namespace wendrel::platform {

NearbyFileOpener::~NearbyFileOpener() {
    if (m_heldFolder >= 0) {
        ::close(m_heldFolder);
    }
}

namespace {

// A stretch of a path that follows a folder's separator, in the system's form, as nativePath
// would give it within the whole path.
std::optional<std::string> nativePart(std::u16string_view part) {
    if (part.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    std::string native = toCodePage(part);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// The longest stretch of a path looked up at once, well within what the system resolves.
constexpr size_t kPathPiece = 2048;

// Opens the folder at the relative path below the folder from (which stays open), a stretch of
// whole names at a time, so that a path longer than the system resolves whole is still
// reached: the same folder that resolving it whole would reach. Returns -1 when it cannot.
int openFolderBelow(int from, std::string_view relative) {
    int current = -1;
    while (!relative.empty()) {
        size_t take = relative.size();
        if (take > kPathPiece) {
            const size_t cut = relative.rfind('/', kPathPiece);
            take = cut == std::string_view::npos || cut == 0 ? relative.size() : cut;
        }
        const std::string piece(relative.substr(0, take));
        const int next = ::openat(current >= 0 ? current : from, piece.c_str(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (current >= 0) {
            ::close(current);
        }
        if (next < 0) {
            return -1;
        }
        current = next;
        relative.remove_prefix(take);
        while (!relative.empty() && relative.front() == '/') {
            relative.remove_prefix(1);
        }
    }
    return current >= 0 ? current : ::fcntl(from, F_DUPFD_CLOEXEC, 0);
}

// The folder at an absolute path in the system's form.
int openFolder(const std::string& native) {
    if (native.size() <= kPathPiece) {
        return ::open(native.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        return -1;
    }
    const int folder = openFolderBelow(root, std::string_view(native).substr(1));
    ::close(root);
    return folder;
}

}  // namespace

// Moves the held folder to folder, which lies in the last folder or below it: only the
// difference of the two paths is looked up.
bool NearbyFileOpener::holdFolderOf(std::u16string_view folder) {
    if (m_heldFolder < 0) {
        const std::optional<std::string> native = nativePath(m_lastFolder);
        m_heldFolder = native ? openFolder(*native) : -1;
    }
    if (m_heldFolder >= 0 && folder.size() > m_lastFolder.size()) {
        const std::optional<std::string> below = nativePart(folder.substr(m_lastFolder.size()));
        const int deeper = below ? openFolderBelow(m_heldFolder, *below) : -1;
        ::close(m_heldFolder);
        m_heldFolder = deeper;
    }
    m_lastFolder = folder;
    return m_heldFolder >= 0;
}

bool NearbyFileOpener::open(std::u16string_view path, InputFile& file) {
    file.close();
    const std::u16string_view::size_type cut = path.find_last_of(u"\\/");
    if (cut == std::u16string_view::npos) {
        return false;  // no absolute path
    }
    const std::u16string_view folder = path.substr(0, cut + 1);
    const std::u16string_view name = path.substr(cut + 1);
    // Compared as bytes: a deep tree's paths share thousands of units with the last one.
    const bool nearby = !m_lastFolder.empty() && folder.size() >= m_lastFolder.size() &&
                        std::memcmp(folder.data(), m_lastFolder.data(),
                                    m_lastFolder.size() * sizeof(char16_t)) == 0;
    if (nearby && !name.empty()) {
        const std::optional<std::string> nativeName = nativePart(name);
        if (nativeName && holdFolderOf(folder)) {
            return file.adopt(::openat(m_heldFolder, nativeName->c_str(), kOpenFlags));
        }
    }
    if (m_heldFolder >= 0) {
        ::close(m_heldFolder);
        m_heldFolder = -1;
    }
    const std::optional<std::string> native = nativePath(path);
    m_lastFolder = native ? folder : std::u16string_view();
    if (!native) {
        return false;
    }
    if (native->size() <= kPathPiece) {
        return file.adopt(::open(native->c_str(), kOpenFlags));
    }
    // Too long to be resolved whole: the folder is reached in stretches, then the file in it.
    const std::optional<std::string> nativeName = nativePart(name);
    return !name.empty() && nativeName && holdFolderOf(folder) &&
           file.adopt(::openat(m_heldFolder, nativeName->c_str(), kOpenFlags));
}

}  // namespace wendrel::platform
