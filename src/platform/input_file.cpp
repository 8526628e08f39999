#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/native_path.h"

namespace wendrel::platform {

InputFile::~InputFile() {
    close();
}

bool InputFile::open(std::u16string_view path) {
    close();
    const std::optional<std::string> native = nativePath(path);
    if (!native) {
        return false;
    }
    // Non-blocking, so that a FIFO named like a bookmark file cannot hold the open.
    const int fd = ::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

std::optional<std::string> InputFile::readAll() {
    if (m_fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        return std::nullopt;
    }
    try {
        // One read call for the size the file has now; the loop only runs on for a file that grows.
        std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
        size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t got = ::read(m_fd, bytes.data() + filled, bytes.size() - filled);
            if (got == 0) {
                break;
            }
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::nullopt;
            }
            filled += static_cast<size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void InputFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace wendrel::platform
