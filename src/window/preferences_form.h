#pragma once

#include <array>
#include <string>

#include "settings/settings_variables.h"
#include "window/preferences_design.h"

namespace wendrel {

// What the Preferences dialog's controls hold, as plain values, index-aligned with the
// design: the option buttons of each frame, the tray box, and the location and use flag of
// each source row. Every toolkit's dialog shows and reads back exactly these.
struct PreferencesForm {
    std::array<bool, kPreferencesOptionCount> optSearch{};
    std::array<bool, kPreferencesOptionCount> optSort{};
    std::array<bool, kPreferencesOptionCount> optLaunch{};
    bool chkMinimize = false;
    std::array<std::u16string, kPreferencesRowCount> txtAlternate;
    std::array<bool, kPreferencesRowCount> chkAlternate{};
};

// The Activate handler's fill: the controls as the settings show them, the locations as a
// person reads a path on this system. A setting that holds none of its group's codes selects
// no button of the group.
PreferencesForm fillPreferences(const SettingsVariables& settings);

// The option button of a group that Tab reaches: the selected one, as on Windows, so that Tab
// alone never changes a choice; the first when none is selected.
int tabStopOption(const std::array<bool, kPreferencesOptionCount>& selected);

// OK: the controls written back into the settings. A group with no button selected keeps its
// setting; a location left as it was shown keeps its own form, any other is taken as typed;
// the MSIE alternate folder ends with one backslash; the main Favorites folder, which
// discovery alone sets, is never read back.
void applyPreferences(const PreferencesForm& form, SettingsVariables& settings);

}  // namespace wendrel
