#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/option_codes.h"
#include "settings/store_switches.h"

namespace wendrel {

// The program's settings. The stored form, defaults and fallbacks belong to the settings store;
// these initial values are only what a program that has not loaded its settings yet holds.
struct SettingsVariables {
    int16_t SearchMode = OPT_BY_NAME;
    int16_t SortMode = OPT_AS_SEARCHED;
    int16_t LaunchMode = OPT_NOTHING;
    int16_t TrayMode = OPT_NOTHING;
    int16_t DebugMode = OPT_NOTHING;

    int16_t DoMSIE = OPT_YES;
    int16_t DoMSIEEx = OPT_NO;
    int16_t DoNetscape = OPT_NO;
    int16_t DoNetscapeEx = OPT_NO;
    int16_t DoOpera = OPT_NO;
    int16_t DoOperaEx = OPT_NO;
    // The step that searches every browser profile's stores; stored only once the user has
    // changed it (DoBrowsersChosen).
    int16_t DoBrowsers = OPT_YES;
    bool DoBrowsersChosen = false;

    std::u16string MSIEMain;  // always ends with a backslash; found at every start, never stored
    std::u16string MSIEAlt;
    std::u16string NetscapeMain;
    std::u16string NetscapeAlt;
    std::u16string OperaMain;
    std::u16string OperaAlt;

    // The key that brings the window forward from anywhere, as the program writes it; empty
    // when the user turned it off. Stored only once the user has chosen it (GlobalKeyChosen).
    std::u16string GlobalKey{};
    bool GlobalKeyChosen = false;

    // Whether a browser store's bookmark opens in its own browser and profile (OPT_YES) or,
    // as always, through the desktop (OPT_NO). Stored only once changed from OPT_NO, and from
    // then on (OpenInSourceChosen).
    int16_t OpenInSource = OPT_NO;
    bool OpenInSourceChosen = false;

    // The browsers' stores the user switched in Preferences, by path; a store not named is on.
    // Kept below Software\Wendrel\Browsers, written only for the stores named here.
    StoreSwitches BrowserSwitches{};

    // The sites' icons beside the results (OPT_YES, the default) or none (OPT_NO).
    int16_t ShowIcons = OPT_YES;
    bool ShowIconsChosen = false;
    // Enter matches every word of the text separately (OPT_YES) or, as always, the whole text
    // as one fragment (OPT_NO, the default).
    int16_t EveryWord = OPT_NO;
    bool EveryWordChosen = false;
    // The list follows the text after every key (OPT_YES) or, as always, drops down on Enter
    // (OPT_NO, the default).
    int16_t SearchAsYouType = OPT_NO;
    bool SearchAsYouTypeChosen = false;

    // The folder names and paths whose bookmarks no search shows, one a line as typed in
    // Preferences; stored below Software\Wendrel\LeftOut only once set (LeftOutChosen).
    std::vector<std::u16string> LeftOut{};
    bool LeftOutChosen = false;
};

// What discovery found for a first run to fill in (the Netscape alternate, the Opera main
// location); empty when none was found. A later start keeps what is stored instead.
struct FirstRunLocations {
    std::u16string NetscapeAlt;
    std::u16string OperaMain;
};

}  // namespace wendrel
