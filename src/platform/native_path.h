#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// The program's own path text ("\" separates folders) as the file system's path.
// Returns an empty optional for a path that names no file here: one that is not absolute after
// mapping, one holding a NUL character, or the exact text "<not found>".
std::optional<std::string> nativePath(std::u16string_view path);

}  // namespace wendrel::platform
