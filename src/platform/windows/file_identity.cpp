#include "platform/file_identity.h"

#include <windows.h>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

int64_t ticks(const LARGE_INTEGER& time) {
    return static_cast<int64_t>(time.QuadPart);
}

}  // namespace

std::optional<FileIdentity> fileIdentity(std::u16string_view path) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return std::nullopt;
    }
    // No access asked for: only the attributes are read, and a folder opens too.
    const HANDLE file =
        CreateFileW(native->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO times{};
    const bool asked = GetFileType(file) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(file, &information) &&
                       GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times);
    CloseHandle(file);
    if (!asked) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                        (uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
                        ticks(times.LastWriteTime),
                        ticks(times.ChangeTime),
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                        information.dwFileAttributes};
}

}  // namespace wendrel::platform
