#pragma once

#include <optional>
#include <string>

namespace wendrel::platform {

// The path of "wdldebug.log": beside the executable, or on Linux in the user's state folder
// (made 0700) when that folder cannot be written. Empty when no such place can be had.
std::optional<std::u16string> debugLogFile();

}  // namespace wendrel::platform
