#include "settings/left_out_folders.h"

#include <string>

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/registry_access.h"
#include "settings/settings_subkey.h"
#include "settings/settings_table.h"

namespace wendrel {

using platform::HKEY;

namespace {

// The value name of the folder at this place of the list, counted from 0.
std::u16string valueName(size_t index) {
    const std::string digits = std::to_string(index + 1);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::optional<std::vector<std::u16string>> storedLeftOutFolders() {
    const HKEY key = openUserKey(kLeftOutFoldersKey);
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
    writeSettingsSubkey(kLeftOutFoldersKey, [&](HKEY key) {
        size_t index = 0;
        for (; index < folders.size(); ++index) {
            fnSetValueEx(key, valueName(index), platform::REG_SZ, RegValue(folders[index]));
        }
        // The rest of a longer list stored before, up to its end: its first missing value.
        while (key != 0 &&
               platform::RegDeleteValueA(key, platform::toUtf8(valueName(index)).c_str()) ==
                   platform::ERROR_SUCCESS) {
            ++index;
        }
    });
}

void deleteLeftOutFolders() {
    deleteUserKey(kLeftOutFoldersKey);
}

}  // namespace wendrel
