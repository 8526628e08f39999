#include "settings/settings_store.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/left_out_folders.h"
#include "settings/not_found.h"
#include "settings/registry_access.h"
#include "settings/settings_table.h"
#include "settings/store_switches.h"
#include "settings/value_conversion.h"

// A stored value that does not fit its setting counts as not read, so the setting takes its
// fallback (the rules are in docs/robustness.md, "Faults of the store and the log").

namespace wendrel {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;
using platform::LONG;

namespace {

std::string keyPath() {
    return platform::toUtf8(kSettingsKey);
}

bool isWindowPlace(const Setting& setting) {
    return setting.place == SettingPlace::WindowTop || setting.place == SettingPlace::WindowLeft ||
           setting.place == SettingPlace::WindowWidth;
}

bool isOption(const Setting& setting) {
    return setting.place == SettingPlace::Option || setting.place == SettingPlace::DiscoveredOption;
}

bool isText(const Setting& setting) {
    return setting.place == SettingPlace::Text || setting.place == SettingPlace::DiscoveredText;
}

float windowValue(const Setting& setting, const WindowPlacement& window) {
    switch (setting.place) {
        case SettingPlace::WindowTop:
            return window.top();
        case SettingPlace::WindowLeft:
            return window.left();
        default:
            return window.width();
    }
}

void setWindowValue(const Setting& setting, float twips, WindowPlacement& window) {
    switch (setting.place) {
        case SettingPlace::WindowTop:
            window.setTop(twips);
            break;
        case SettingPlace::WindowLeft:
            window.setLeft(twips);
            break;
        default:
            window.setWidth(twips);
            break;
    }
}

// The value as the running program holds it, in the form the shut-down save writes.
RegValue currentValue(const SettingsVariables& settings, const Setting& setting) {
    if (isOption(setting)) {
        return settings.*setting.option;
    }
    if (isText(setting)) {
        return settings.*setting.text;
    }
    return setting.written;
}

void save(const Setting& setting, const RegValue& value) {
    subSaveSetting(HKEY_CURRENT_USER, kSettingsKey, setting.name, value, setting.type);
}

LONG openSettingsKey(HKEY& key) {
    key = 0;
    return platform::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath().c_str(), 0, kSettingsAccess, &key);
}

static_assert(kSettings[0].place == SettingPlace::Marker);

enum class StoredSettings { Present, Absent, Unreachable };

// A store that another program holds past the wait, or one that fails to read, may well hold
// settings: it says nothing about whether they are there.
bool unreachable(LONG status) {
    return status == platform::ERROR_LOCK_VIOLATION ||
           status == platform::ERROR_REGISTRY_IO_FAILED || status == platform::ERROR_BADDB;
}

// Only the status counts: any REG_SZ or REG_DWORD "Present", even 0, marks stored settings.
StoredSettings storedSettings() {
    HKEY key = 0;
    const LONG opened = openSettingsKey(key);
    RegValue value;
    const LONG status = fnQueryValueEx(key, kSettings[0].name, value);
    platform::RegCloseKey(key);
    if (status == platform::ERROR_SUCCESS) {
        return StoredSettings::Present;
    }
    return unreachable(opened) || unreachable(status) ? StoredSettings::Unreachable
                                                      : StoredSettings::Absent;
}

// Set when the settings could not be read at start: the run works on the first-run defaults,
// and its shut-down must not write them over the settings still in the store.
bool g_storeWasUnreachable = false;

void useChosenDefaults(SettingsVariables& settings) {
    for (const ChosenSetting& setting : kChosenSettings) {
        settings.*setting.text = std::u16string(setting.fallback);
        settings.*setting.chosen = false;
    }
    for (const ChosenOption& setting : kChosenOptions) {
        settings.*setting.option = setting.fallback;
        settings.*setting.chosen = false;
    }
    settings.LeftOut.clear();
    settings.LeftOutChosen = false;
}

// Stored at all only once chosen: read back, it counts as chosen again.
void loadChosen(HKEY key, RegValue& value, SettingsVariables& settings) {
    for (const ChosenSetting& setting : kChosenSettings) {
        if (fnQueryValueEx(key, setting.name, value) == platform::ERROR_SUCCESS) {
            settings.*setting.text = toText(value);
            settings.*setting.chosen = true;
        }
    }
    for (const ChosenOption& setting : kChosenOptions) {
        std::optional<int16_t> read;
        if (fnQueryValueEx(key, setting.name, value) == platform::ERROR_SUCCESS) {
            read = toInt16(value);
        }
        if (read) {
            settings.*setting.option = *read;
            settings.*setting.chosen = true;
        }
    }
    if (std::optional<std::vector<std::u16string>> folders = storedLeftOutFolders()) {
        settings.LeftOut = std::move(*folders);
        settings.LeftOutChosen = true;
    }
}

// The store writes its texts empty, as always; the run itself searches what discovery found
// where the store will hold nothing yet, and its shut-down save keeps it.
void useFirstRunDefaults(SettingsVariables& settings, const FirstRunLocations& discovered) {
    useChosenDefaults(settings);
    for (const Setting& setting : kSettings) {
        if (isOption(setting) && setting.firstRun) {
            settings.*setting.option = *setting.firstRun;
        } else if (setting.place == SettingPlace::Text) {
            (settings.*setting.text).clear();
        }
    }
    settings.NetscapeAlt = discovered.NetscapeAlt;
    settings.OperaMain = discovered.OperaMain;
    if (!settings.OperaMain.empty()) {
        settings.DoOpera = OPT_YES;
    }
}

void saveWindowPlace(const WindowPlacement& window) {
    for (const Setting& setting : kSettings) {
        if (isWindowPlace(setting)) {
            save(setting, windowValue(setting, window));
        }
    }
}

void writeFirstRunValues(const WindowPlacement& window) {
    for (const Setting& setting : kSettings) {
        if (isWindowPlace(setting)) {
            save(setting, windowValue(setting, window));
        } else if (isText(setting)) {
            save(setting, std::u16string());
        } else {
            save(setting, setting.written);
        }
    }
}

// Set from a first run's start until its values are in the store: their syncs to the disk
// would hold the window back, so they wait until the window's start is over, and the run works
// on the defaults in memory meanwhile.
bool g_firstRunWaits = false;

void writeWaitingFirstRun(const WindowPlacement& window) {
    if (!std::exchange(g_firstRunWaits, false)) {
        return;
    }
    // A store that another program holds costs the write one wait.
    const platform::RegistryWaitOnce waitOnce;
    subCreateKey(HKEY_CURRENT_USER, kSettingsKey);
    // The defaults land in one transaction, now that the key has made the store: one write to
    // the disk at the first start instead of one for each value.
    const platform::RegistryWriteGroup together;
    writeFirstRunValues(window);
}

void runFirstRun(SettingsVariables& settings, const FirstRunLocations& discovered,
                 WindowPlacement& window) {
    useFirstRunDefaults(settings, discovered);
    g_firstRunWaits = true;
    window.whenStarted([&window] { writeWaitingFirstRun(window); });
    // A window loaded without being shown stands nowhere yet: its place and outer width are
    // written again once the system has placed it, so that a run that ends without its
    // shut-down save leaves the place the system chose. Placed before the values are written,
    // it goes into the store with them.
    window.whenPlaced([&window] {
        if (g_firstRunWaits) {
            return;
        }
        const platform::RegistryWriteGroup together;
        saveWindowPlace(window);
    });
}

// The reset code lasts only from the reset command to the end of that run; loaded from the
// store it would keep every later shut-down from saving, so it counts as not read.
bool isStoredResetCode(const Setting& setting, const std::optional<int16_t>& read) {
    return setting.option == &SettingsVariables::SearchMode && read == OPT_RESET;
}

void loadOption(HKEY key, const Setting& setting, RegValue& value, SettingsVariables& settings) {
    int16_t& variable = settings.*setting.option;
    if (setting.fallback) {
        variable = *setting.fallback;
    }
    std::optional<int16_t> read;
    if (fnQueryValueEx(key, setting.name, value) == platform::ERROR_SUCCESS) {
        read = toInt16(value);
    }
    if (isStoredResetCode(setting, read)) {
        read.reset();
    }
    if (read) {
        variable = *read;
    } else if (setting.place == SettingPlace::DiscoveredOption &&
               settings.NetscapeMain != kNotFound) {
        // The stored NetscapeMain is read only later, so this follows what discovery found.
        variable = OPT_YES;
    }
}

void loadText(HKEY key, const Setting& setting, RegValue& value, SettingsVariables& settings) {
    std::u16string& variable = settings.*setting.text;
    if (setting.place == SettingPlace::Text) {
        variable.clear();
    }
    if (fnQueryValueEx(key, setting.name, value) != platform::ERROR_SUCCESS) {
        return;
    }
    std::u16string text = toText(value);
    if (setting.place == SettingPlace::DiscoveredText && (text.empty() || text == kNotFound)) {
        return;
    }
    variable = std::move(text);
}

void loadWindowValue(HKEY key, const Setting& setting, RegValue& value, WindowPlacement& window) {
    if (fnQueryValueEx(key, setting.name, value) != platform::ERROR_SUCCESS) {
        return;
    }
    if (const std::optional<float> twips = toSingle(value)) {
        setWindowValue(setting, *twips, window);
    }
}

void runLaterStart(SettingsVariables& settings, WindowPlacement& window) {
    HKEY key = 0;
    openSettingsKey(key);
    // One value for every read, never cleared between them, as each read counts only when its
    // status is 0.
    RegValue value;
    for (const Setting& setting : kSettings) {
        if (isWindowPlace(setting)) {
            loadWindowValue(key, setting, value, window);
        } else if (isOption(setting)) {
            loadOption(key, setting, value, settings);
        } else if (isText(setting)) {
            loadText(key, setting, value, settings);
        }
    }
    useChosenDefaults(settings);
    loadChosen(key, value, settings);
    platform::RegCloseKey(key);
}

}  // namespace

void subLoadSettings(SettingsVariables& settings, const FirstRunLocations& discovered,
                     WindowPlacement& window) {
    g_storeWasUnreachable = false;
    g_firstRunWaits = false;
    switch (storedSettings()) {
        case StoredSettings::Present:
            runLaterStart(settings, window);
            break;
        case StoredSettings::Absent:
            runFirstRun(settings, discovered, window);
            break;
        case StoredSettings::Unreachable:
            // A first run here would write its defaults over whatever the store holds.
            g_storeWasUnreachable = true;
            useFirstRunDefaults(settings, discovered);
            break;
    }
}

void saveSettingsAtShutdown(const SettingsVariables& settings, const WindowPlacement& window) {
    if (settings.SearchMode == OPT_RESET || g_storeWasUnreachable) {
        return;
    }
    // Ended before its start was over, a first run still leaves its values, as any first run.
    writeWaitingFirstRun(window);
    // One transaction for the whole save: two copies that shut down at once never mix their
    // values, a save that cannot land whole (a full disk) lands not at all, and a store held by
    // another program costs one wait instead of one per value.
    const platform::RegistryWriteGroup together;
    // The options first, then the texts, then the window's place; "Present" is never rewritten
    // and the key is never created, so a key removed while the program ran stays removed.
    for (const Setting& setting : kSettings) {
        if (isOption(setting)) {
            save(setting, currentValue(settings, setting));
        }
    }
    for (const Setting& setting : kSettings) {
        if (isText(setting)) {
            save(setting, currentValue(settings, setting));
        }
    }
    for (const ChosenSetting& setting : kChosenSettings) {
        if (settings.*setting.chosen) {
            subSaveSetting(HKEY_CURRENT_USER, kSettingsKey, setting.name,
                           RegValue(settings.*setting.text), platform::REG_SZ);
        }
    }
    // Once changed from its default an option stays stored, even when it is changed back.
    for (const ChosenOption& setting : kChosenOptions) {
        if (settings.*setting.chosen || settings.*setting.option != setting.fallback) {
            subSaveSetting(HKEY_CURRENT_USER, kSettingsKey, setting.name,
                           RegValue(settings.*setting.option), platform::REG_DWORD);
        }
    }
    saveStoreSwitches(settings.BrowserSwitches);
    if (settings.LeftOutChosen) {
        saveLeftOutFolders(settings.LeftOut);
    }
    if (!window.isMinimized()) {
        saveWindowPlace(window);
    }
}

void subDeleteSettings() {
    g_firstRunWaits = false;
    HKEY key = 0;
    openSettingsKey(key);
    for (const Setting& setting : kSettings) {
        platform::RegDeleteValueA(key, platform::toUtf8(setting.name).c_str());
    }
    for (const ChosenSetting& setting : kChosenSettings) {
        platform::RegDeleteValueA(key, platform::toCodePage(setting.name).c_str());
    }
    for (const ChosenOption& setting : kChosenOptions) {
        platform::RegDeleteValueA(key, platform::toCodePage(setting.name).c_str());
    }
    platform::RegCloseKey(key);
    // A key that still has a subkey cannot be deleted.
    deleteStoreSwitches();
    deleteLeftOutFolders();
    platform::RegDeleteKeyA(HKEY_CURRENT_USER, keyPath().c_str());
}

}  // namespace wendrel
