#pragma once

#include <optional>
#include <string>

namespace wendrel::platform {

// The path of the debug log "wdldebug.log" in the program's own path text ("\" separates
// folders). On Windows it lies beside wendrel.exe. On Linux it lies beside the executable when
// its folder can be written; otherwise, as for a program installed in /usr/bin, in the user's
// state folder, $XDG_STATE_HOME/wendrel ($HOME/.local/state/wendrel when the variable is unset
// or not an absolute path), whose missing folders are created with mode 0700. Returns an empty
// optional when no such place is known or the state folder cannot be made.
std::optional<std::u16string> debugLogFile();

}  // namespace wendrel::platform
