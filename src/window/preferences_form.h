#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings_variables.h"
#include "window/preferences_design.h"

namespace wendrel {

// Declared only: the sources' headers name a member "slots", which Qt's dialogs, including
// this header, hold as a keyword.
struct FoundProfiles;

// One row of the browsers' list: a store found, as a person reads it.
struct BrowserStoreRow {
    std::u16string browser;  // the browser's name in the table
    std::u16string profile;  // the profile's name as the browser shows it
    std::u16string path;     // the store's path as a person reads a path here
    std::u16string store;    // the store's path as the program writes it: its switch's name
    // Empty for a store that can be read; else why not ("Not readable (encrypted by the
    // browser)"): its box is shown clear and cannot be ticked.
    std::u16string notReadable;
};

// The text of a row's store column: its path, after why it cannot be read where it cannot.
std::u16string shownStore(const BrowserStoreRow& row);

// What the Preferences dialog's controls hold, as plain values index-aligned with the design.
struct PreferencesForm {
    std::array<bool, kPreferencesOptionCount> optSearch{};
    std::array<bool, kPreferencesOptionCount> optSort{};
    std::array<bool, kPreferencesOptionCount> optLaunch{};
    bool chkMinimize = false;
    std::array<std::u16string, kPreferencesRowCount> txtAlternate;
    std::array<bool, kPreferencesRowCount> chkAlternate{};
    std::vector<BrowserStoreRow> browserRows;  // shown, never read back
    std::vector<bool> chkBrowser;              // one a row: ticked, the store is searched
    std::array<bool, kPreferencesOptionBoxCount> chkOption{};
    std::u16string txtLeftOut;
};

// Where the dialog finds the browsers' profiles it lists at each opening: set by the program;
// unset, or giving none, the dialog lists no store.
using PreferencesProfileSource = std::function<std::shared_ptr<const FoundProfiles>()>;
inline PreferencesProfileSource preferencesProfiles;

// The profiles the dialog lists now: those the source gives, or none.
std::shared_ptr<const FoundProfiles> profilesForPreferences();

// The Activate handler's fill: the controls as the settings show them, one row a store found
// (ticked unless switched off); a setting holding none of its group's codes selects no button.
PreferencesForm fillPreferences(const SettingsVariables& settings, const FoundProfiles* found);

// The option button of a group that Tab reaches: the selected one, as on Windows, so that Tab
// alone never changes a choice; the first when none is selected.
int tabStopOption(const std::array<bool, kPreferencesOptionCount>& selected);

// OK: the controls written back. What the user left as shown keeps its setting's own form; a
// newer option, a store's switch or the left-out folders count as chosen only where changed.
void applyPreferences(const PreferencesForm& form, SettingsVariables& settings);

}  // namespace wendrel
