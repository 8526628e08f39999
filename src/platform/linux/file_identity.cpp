#include "platform/file_identity.h"

#include <sys/stat.h>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

int64_t nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> fileIdentity(std::u16string_view path) {
    const std::optional<NativePath> native = nativePath(path);
    struct stat info {};
    if (!native || ::stat(native->c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev),  static_cast<uint64_t>(info.st_ino),
                        static_cast<uint64_t>(info.st_size), nanoseconds(info.st_mtim),
                        nanoseconds(info.st_ctim),           S_ISDIR(info.st_mode)};
}

}  // namespace wendrel::platform
