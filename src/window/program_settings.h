#pragma once

#include <memory>

#include "settings/search_settings.h"
#include "settings/settings_variables.h"

namespace wendrel {

class KnownProfiles;  // sources/known_profiles.h
class StoreCache;     // search/store_cache.h

// The running program's settings, held here by the window logic alone: every layer below is
// handed what it needs as a value.
inline SettingsVariables modMain;

// What discovery found at start for a first run to fill in.
inline FirstRunLocations discoveredForFirstRun;

// A snapshot of what a search reads, as the settings stand now, with the browsers' profiles as
// the program knows them now (none without) and the program's kept stores (none, read afresh).
SearchSettings currentSearchSettings(KnownProfiles* profiles,
                                     std::shared_ptr<StoreCache> stores = nullptr);

// True while the settings switch the debug log on.
inline bool debugModeOn() {
    return modMain.DebugMode == OPT_DEBUG;
}

}  // namespace wendrel
