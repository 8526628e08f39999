#pragma once

#include <string>
#include <string_view>

#include "settings/settings_variables.h"

namespace wendrel {

// Finds the Favorites folder and Netscape's bookmark file at start-up and sets MSIEMain and
// NetscapeMain. Where the registry names no Netscape user, NetscapeMain is the default
// browser's store, else the first found in the browser table's order, and the next store found
// and today's Opera's are left for a first run. Shows and logs nothing.
void discoverBrowserLocations(SettingsVariables& settings, FirstRunLocations& firstRun);

// The bookmark file that the pref "browser.bookmark_location" in the text of a "prefs.js"
// names, or the profile folder's "bookmark.htm" when the pref is not there; "<not found>" when
// the pref's path has no end.
std::u16string bookmarkFileFromPrefs(std::u16string_view prefs, std::u16string_view profileFolder);

// The text with every separator dropped that directly follows an appended character, so a
// path whose backslashes are all doubled comes back with single ones.
std::u16string fnUnescape(std::u16string_view text, char16_t separator);

}  // namespace wendrel
