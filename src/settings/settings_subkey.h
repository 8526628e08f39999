#pragma once

#include <functional>
#include <string_view>

#include "platform/registry.h"

namespace wendrel {

// The user's key at the path, opened for the settings' access; 0 when it does not exist.
platform::HKEY openUserKey(std::u16string_view path);

// Creates the subkey and hands it to write, in one transaction, while the settings key exists;
// without it (removed while the program ran, or never written) nothing is written.
void writeSettingsSubkey(std::u16string_view path,
                         const std::function<void(platform::HKEY key)>& write);

// Deletes the user's key at the path with its values.
void deleteUserKey(std::u16string_view path);

}  // namespace wendrel
