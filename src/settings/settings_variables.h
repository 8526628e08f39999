#pragma once

#include <cstdint>
#include <string>

#include "settings/option_codes.h"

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
};

// What discovery found for a first run to fill in, where the registry names no Netscape user:
// the next browser store for the Netscape alternate and today's Opera's store for the Opera main
// location; each empty when none was found. A later start keeps what is stored instead.
struct FirstRunLocations {
    std::u16string NetscapeAlt;
    std::u16string OperaMain;
};

}  // namespace wendrel
