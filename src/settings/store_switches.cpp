#include "settings/store_switches.h"

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/option_codes.h"
#include "settings/registry_access.h"
#include "settings/settings_subkey.h"
#include "settings/settings_table.h"
#include "settings/value_conversion.h"

namespace wendrel {

using platform::HKEY;

StoreSwitches storedStoreSwitches(const std::vector<std::u16string>& stores) {
    StoreSwitches switches;
    const HKEY key = openUserKey(kStoreSwitchesKey);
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
    if (switches.empty()) {
        return;
    }
    writeSettingsSubkey(kStoreSwitchesKey, [&](HKEY key) {
        for (const auto& [store, on] : switches) {
            fnSetValueEx(key, store, platform::REG_DWORD, RegValue(on ? OPT_YES : OPT_NO));
        }
    });
}

void deleteStoreSwitches() {
    deleteUserKey(kStoreSwitchesKey);
}

}  // namespace wendrel
