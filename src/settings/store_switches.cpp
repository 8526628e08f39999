#include "settings/store_switches.h"

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/option_codes.h"
#include "settings/registry_access.h"
#include "settings/settings_table.h"
#include "settings/value_conversion.h"

namespace wendrel {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;

namespace {

// Opens the key, or leaves key 0 when it does not exist.
HKEY opened(std::u16string_view path) {
    HKEY key = 0;
    platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(path).c_str(), 0, kSettingsAccess,
                            &key);
    return key;
}

}  // namespace

StoreSwitches storedStoreSwitches(const std::vector<std::u16string>& stores) {
    StoreSwitches switches;
    const HKEY key = opened(kStoreSwitchesKey);
    if (key == 0) {
        return switches;
    }
    RegValue value;
    for (const std::u16string& store : stores) {
        if (fnQueryValueEx(key, store, value) != platform::ERROR_SUCCESS) {
            continue;
        }
        if (const std::optional<int16_t> code = toInt16(value); code == OPT_YES || code == OPT_NO) {
            switches[store] = *code == OPT_YES;
        }
    }
    platform::RegCloseKey(key);
    return switches;
}

void saveStoreSwitches(const StoreSwitches& switches) {
    const HKEY settings = opened(kSettingsKey);
    platform::RegCloseKey(settings);
    if (switches.empty() || settings == 0) {
        return;
    }
    // One transaction: the subkey and all its values land together, or none of them does.
    const platform::RegistryWriteGroup together;
    subCreateKey(HKEY_CURRENT_USER, kStoreSwitchesKey);
    const HKEY key = opened(kStoreSwitchesKey);
    for (const auto& [store, on] : switches) {
        fnSetValueEx(key, store, platform::REG_DWORD, RegValue(on ? OPT_YES : OPT_NO));
    }
    platform::RegCloseKey(key);
}

void deleteStoreSwitches() {
    platform::RegDeleteKeyA(HKEY_CURRENT_USER, platform::toUtf8(kStoreSwitchesKey).c_str());
}

}  // namespace wendrel
