#include "settings/left_out_folders.h"

#include <string>

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/registry_access.h"
#include "settings/settings_table.h"

namespace wendrel {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;

namespace {

HKEY opened(std::u16string_view path) {
    HKEY key = 0;
    platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(path).c_str(), 0, kSettingsAccess,
                            &key);
    return key;
}

// The value name of the folder at this place of the list, counted from 0.
std::u16string valueName(size_t index) {
    const std::string digits = std::to_string(index + 1);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::optional<std::vector<std::u16string>> storedLeftOutFolders() {
    const HKEY key = opened(kLeftOutFoldersKey);
    if (key == 0) {
        return std::nullopt;
    }
    std::vector<std::u16string> folders;
    for (RegValue value;; value = RegValue()) {
        if (fnQueryValueEx(key, valueName(folders.size()), value) != platform::ERROR_SUCCESS ||
            !std::holds_alternative<std::u16string>(value)) {
            break;
        }
        folders.push_back(std::get<std::u16string>(std::move(value)));
    }
    platform::RegCloseKey(key);
    return folders;
}

void saveLeftOutFolders(const std::vector<std::u16string>& folders) {
    const HKEY settings = opened(kSettingsKey);
    platform::RegCloseKey(settings);
    if (settings == 0) {
        return;
    }
    // One transaction: the list lands whole, or the one stored before stays.
    const platform::RegistryWriteGroup together;
    subCreateKey(HKEY_CURRENT_USER, kLeftOutFoldersKey);
    const HKEY key = opened(kLeftOutFoldersKey);
    size_t index = 0;
    for (; index < folders.size(); ++index) {
        fnSetValueEx(key, valueName(index), platform::REG_SZ, RegValue(folders[index]));
    }
    // The rest of a longer list stored before, up to its end: its first missing value.
    while (key != 0 && platform::RegDeleteValueA(key, platform::toUtf8(valueName(index)).c_str()) ==
                           platform::ERROR_SUCCESS) {
        ++index;
    }
    platform::RegCloseKey(key);
}

void deleteLeftOutFolders() {
    platform::RegDeleteKeyA(HKEY_CURRENT_USER, platform::toUtf8(kLeftOutFoldersKey).c_str());
}

}  // namespace wendrel
