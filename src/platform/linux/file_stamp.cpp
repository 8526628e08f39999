#include "platform/file_stamp.h"

#include <sys/stat.h>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

int64_t nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<FileStamp> fileStamp(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    struct stat info {};
    if (!native || ::stat(native->c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                     static_cast<uint64_t>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

}  // namespace wendrel::platform
