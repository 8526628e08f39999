#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendrel::platform {

// What tells one state of a file from another without reading it: which file the path names,
// its size, and when its contents and its entry last changed.
struct FileStamp {
    uint64_t device = 0;
    uint64_t file = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // in the system's own units
    int64_t changed = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at the program's path text; an empty optional when nothing is there or
// it cannot be asked. A symbolic link is followed, as opening the path follows it.
std::optional<FileStamp> fileStamp(std::u16string_view path);

}  // namespace wendrel::platform
