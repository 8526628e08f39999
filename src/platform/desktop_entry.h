#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel::platform {

// The argument vector of a desktop entry's Exec, unquoted, field codes dropped; empty when the
// entry is hidden, has no Exec, or the Exec is malformed.
std::optional<std::vector<std::string>> execCommand(std::string_view entry);

// The command of the entry with this id, found as the desktop finds it; empty when there is
// none, it cannot be read (1 MiB at most), or it names no command.
std::optional<std::vector<std::string>> desktopEntryCommand(std::u16string_view entryId);

}  // namespace wendrel::platform
