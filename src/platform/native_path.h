#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// A path as the file system's functions take it: bytes for Linux, UTF-16 for the wide Windows
// functions.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// The program's own path text ("\" separates folders) as the file system's path; empty for a
// text holding a NUL, "<not found>", or a path that is not absolute. Windows refuses device and
// long-path prefixes ("\\.\", "\\?\", "\??\"), so no device is ever opened by name.
std::optional<NativePath> nativePath(std::u16string_view path);

// A path in the program's own text as a person on this system reads it: on Linux each "\"
// shown as "/", on Windows as it stands.
std::u16string shownPath(std::u16string_view path);

}  // namespace wendrel::platform
