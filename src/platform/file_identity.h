#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendrel::platform {

// What names one file and tells whether it changed: on Linux the device and inode, on Windows
// the volume's serial number and the file index; its size and its times of change, to the
// nanosecond on Linux and to the 100 ns the system keeps on Windows.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // the content's last write
    int64_t changed = 0;   // the entry's last change (its content, name or attributes)
    bool isFolder = false;
    uint32_t attributes = 0;  // the entry's hidden, system and other flags on Windows; 0 on Linux

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file or folder the program's path text names, symbolic links followed;
// an empty optional when there is none or it cannot be asked. Opens nothing for reading, so a
// FIFO or a device named by the path is asked about without ever being opened.
std::optional<FileIdentity> fileIdentity(std::u16string_view path);

// Whether both paths name one existing file, however each is spelled (another letter case
// where the system ignores it, "." and ".." parts, a link, a second name of the same file).
bool sameFile(std::u16string_view first, std::u16string_view second);

}  // namespace wendrel::platform
