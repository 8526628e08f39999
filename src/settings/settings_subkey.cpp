#include "settings/settings_subkey.h"

#include "platform/code_page.h"
#include "settings/registry_access.h"
#include "settings/settings_table.h"

namespace wendrel {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;

HKEY openUserKey(std::u16string_view path) {
    HKEY key = 0;
    platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(path).c_str(), 0, kSettingsAccess,
                            &key);
    return key;
}

void writeSettingsSubkey(std::u16string_view path, const std::function<void(HKEY key)>& write) {
    const HKEY settings = openUserKey(kSettingsKey);
    platform::RegCloseKey(settings);
    if (settings == 0) {
        return;
    }
    // The subkey and all its values land together, or none of them does.
    const platform::RegistryWriteGroup together;
    subCreateKey(HKEY_CURRENT_USER, path);
    const HKEY key = openUserKey(path);
    write(key);
    platform::RegCloseKey(key);
}

void deleteUserKey(std::u16string_view path) {
    platform::RegDeleteKeyA(HKEY_CURRENT_USER, platform::toUtf8(path).c_str());
}

}  // namespace wendrel
