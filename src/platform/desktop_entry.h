#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel::platform {

// The command that the Exec key of a desktop entry's text names, in its [Desktop Entry] group,
// as an argument vector (UTF-8): the value's escapes undone, its quoted arguments taken whole,
// its field codes (%u, %U, %f, %F and the others) dropped and "%%" read as "%". An empty
// optional when the entry is hidden, has no Exec, or the Exec is not well formed (an open
// quote, a bare quote inside an argument).
std::optional<std::vector<std::string>> execCommand(std::string_view entry);

// The command of the desktop entry with the given id, from the first applications folder
// (XDG_DATA_HOME's, then those of XDG_DATA_DIRS) that holds one, as the desktop finds it; an
// empty optional when none holds it, the first one found cannot be read (at most 1 MiB is
// read), or its Exec names no command.
std::optional<std::vector<std::string>> desktopEntryCommand(std::u16string_view entryId);

}  // namespace wendrel::platform
