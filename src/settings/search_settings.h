#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings_variables.h"

namespace wendrel {

struct FoundProfiles;  // sources/browser_profile.h
class StoreCache;      // search/store_cache.h

// What one search reads of the settings, taken as a value so that it runs on any thread with
// the settings it was given. Later steps' switches join these fields.
struct SearchSettings {
    int16_t SearchMode = OPT_BY_NAME;
    int16_t SortMode = OPT_AS_SEARCHED;

    int16_t DoMSIE = OPT_NO;
    int16_t DoMSIEEx = OPT_NO;
    int16_t DoNetscape = OPT_NO;
    int16_t DoNetscapeEx = OPT_NO;
    int16_t DoOpera = OPT_NO;
    int16_t DoOperaEx = OPT_NO;

    std::u16string MSIEMain;
    std::u16string MSIEAlt;
    std::u16string NetscapeMain;
    std::u16string NetscapeAlt;
    std::u16string OperaMain;
    std::u16string OperaAlt;

    // OPT_YES: the text's words are matched each on its own, a bookmark's folder counting as
    // name text; anything else: the text is one fragment.
    int16_t EveryWord = OPT_NO;
    // The folder names and paths whose bookmarks the search leaves out.
    std::vector<std::u16string> LeftOut{};
    // The "Browsers" step: every readable store of the profiles found, but those switched off.
    int16_t DoBrowsers = OPT_YES;
    // The profiles as the program last found them, handed in by the window; none, no store.
    std::shared_ptr<const FoundProfiles> Profiles{};
    StoreSwitches BrowserSwitches{};
    // The stores the program keeps between searches, shared by all of them; none, every store
    // is read afresh.
    std::shared_ptr<StoreCache> Stores{};
};

// The search's part of the settings as they stand; the profiles and the kept stores are the
// caller's to add.
inline SearchSettings searchSettingsOf(const SettingsVariables& s) {
    return {s.SearchMode,   s.SortMode,    s.DoMSIE,    s.DoMSIEEx,       s.DoNetscape,
            s.DoNetscapeEx, s.DoOpera,     s.DoOperaEx, s.MSIEMain,       s.MSIEAlt,
            s.NetscapeMain, s.NetscapeAlt, s.OperaMain, s.OperaAlt,       s.EveryWord,
            s.LeftOut,      s.DoBrowsers,  nullptr,     s.BrowserSwitches};
}

}  // namespace wendrel
