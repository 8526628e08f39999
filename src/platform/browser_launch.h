#pragma once

#include <string>
#include <vector>

namespace wendrel::platform {

// How a browser is told which profile to open an address in.
enum class BrowserFamily {
    Firefox,   // -P "<name>", or --profile <folder> for a profile profiles.ini does not list
    Chromium,  // --profile-directory=<folder name>; none where the folder is the profile itself
};

// Where a bookmark came from, as far as starting its own browser in its own profile needs.
struct BrowserLaunch {
    std::u16string browser;  // the browser's name, for the log
    BrowserFamily family = BrowserFamily::Firefox;
    std::u16string profileName;        // Firefox: the name profiles.ini gives the profile
    std::u16string profileFolder;      // the profile's folder, in the program's path text
    std::u16string profileFolderName;  // Chromium: the folder's own name; empty: no option
    bool listedInProfilesIni = true;   // Firefox: false for a profile only found as a folder
    // Linux: the desktop entries that may start it, in the order they are tried, and the
    // Flatpak app the profile lives in (empty when none; then it runs through "flatpak run").
    std::vector<std::u16string> desktopEntries;
    std::u16string flatpakAppId;
    // Windows: how its https ProgIds begin, to find its StartMenuInternet entry, and its
    // executable's name under App Paths (empty when none belongs to it alone).
    std::vector<std::u16string> progIds;
    std::u16string appPathsName;
};

}  // namespace wendrel::platform
