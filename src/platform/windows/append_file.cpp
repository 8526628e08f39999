#include "platform/append_file.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

constexpr size_t kMostPerWrite = size_t{1} << 30;

// A link is opened as itself rather than followed, and then refused, as is anything that is
// not a plain file on disk.
bool isPlainFileOnDisk(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & kNotPlain) == 0;
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
        if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool appendToFile(std::u16string_view path, std::string_view bytes) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return false;
    }
    // Append access alone: every write lands at the file's end, whoever else writes to it.
    const HANDLE file =
        CreateFileW(native->c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool appended = isPlainFileOnDisk(file) && writeAll(file, bytes);
    CloseHandle(file);
    return appended;
}

}  // namespace wendrel::platform
