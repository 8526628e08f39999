#pragma once

#include <string_view>

#include "platform/browser_launch.h"
#include "sources/browser_table.h"

namespace wendrel {

// How to open an address in one profile of a browser of the table: its family, the profile as
// the browser is told it (Firefox by the name profiles.ini gives, or by its folder when the ini
// does not list it; Chromium by the folder's own name), and its program. A profile below a
// Flatpak folder of the row runs through its app; one below a Snap folder through the row's
// entries of that snap; any other through the row's other desktop entries, in its order.
platform::BrowserLaunch profileLaunch(const Browser& browser, std::u16string_view profileFolder,
                                      std::u16string_view profileName, bool listedInProfilesIni);

}  // namespace wendrel
