#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// Finds the Favorites folder and Netscape's bookmark file at start-up and sets MSIEMain and
// NetscapeMain. Shows and logs nothing.
void discoverBrowserLocations();

// The text with every separator dropped that directly follows an appended character, so a
// path whose backslashes are all doubled comes back with single ones.
std::u16string fnUnescape(std::u16string_view text, char16_t separator);

}  // namespace wendrel
