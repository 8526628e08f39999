#pragma once

#include "settings/search_settings.h"
#include "settings/settings_variables.h"

namespace wendrel::test {

// The settings the core's tests hand to what they run: a fixture sets them up, each call
// takes them as a value.
inline SettingsVariables testSettings;
inline FirstRunLocations testFirstRun;

inline SearchSettings testSearchSettings() {
    return searchSettingsOf(testSettings);
}

}  // namespace wendrel::test
