#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_variables.h"

namespace wendrel {

// One of the backslash commands typed into the search bar.
struct TypedCommand {
    enum class Kind { SetSetting, Preferences, EnableDebug, DisableDebug, Reset, SetGlobalKey };

    Kind kind;
    // For SetSetting: the setting the command changes and the code it gives it.
    int16_t SettingsVariables::*setting = nullptr;
    int16_t value = 0;
    // For SetGlobalKey: the keys as typed after "\key "; empty for "\key" alone, which turns
    // the key off.
    std::u16string keys{};
};

// The command a typed text names: the whole text, folded to lower case, equal to one of the
// fifteen command texts, or "\key" alone or followed by a blank and the keys. Any other text, a
// blank before or after included, is no command.
std::optional<TypedCommand> findCommand(std::u16string_view typed);

}  // namespace wendrel
