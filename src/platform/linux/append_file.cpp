/*
 * Appends bytes to a regular file, creating it for its owner alone if need be, and tells whether
 * every byte was written.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/native_path.h"

namespace wendrel::platform {

bool appendToFile(std::u16string_view path, std::string_view bytes) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return false;
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no reader, and O_NOFOLLOW fails on
    // a link in the path's last part; fstat then turns away whatever else is no regular file.
    const int fd = ::open(
        native->c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (written < bytes.size()) {
            const ssize_t got = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            written += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    return written == bytes.size() && S_ISREG(info.st_mode);
}

}  // namespace wendrel::platform
