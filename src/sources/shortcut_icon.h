#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendrel {

// The local ".ico" file that an internet shortcut's text names on its "IconFile=" line (the
// program's path text, a "file:///" address turned into its path); an empty optional when the
// line is missing or names an address or a share on the network, or a file of another kind.
std::optional<std::u16string> shortcutIconFile(std::u16string_view shortcutText);

}  // namespace wendrel
