#include "platform/file_stamp.h"

#include <windows.h>

#include "platform/native_path.h"

namespace wendrel::platform {

std::optional<FileStamp> fileStamp(std::u16string_view path) {
    const std::optional<std::wstring> native = nativePath(path);
    if (!native) {
        return std::nullopt;
    }
    // Asking for attributes alone opens no data: a writer holding the file is not disturbed.
    const HANDLE file = CreateFileW(native->c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool asked =
        GetFileInformationByHandle(file, &info) != 0 &&
        GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) != 0;
    CloseHandle(file);
    if (!asked) {
        return std::nullopt;
    }
    return FileStamp{info.dwVolumeSerialNumber,
                     uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
                     uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
                     basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
}

}  // namespace wendrel::platform
