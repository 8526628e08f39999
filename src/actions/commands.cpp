#include "actions/commands.h"

#include <string>

#include "platform/lower_case.h"

namespace wendrel {

namespace {

using Kind = TypedCommand::Kind;

struct CommandText {
    std::u16string_view text;
    TypedCommand command;
};

const CommandText kCommands[] = {
    {u"\\n", {Kind::SetSetting, &SettingsVariables::SearchMode, OPT_BY_NAME}},
    {u"\\u", {Kind::SetSetting, &SettingsVariables::SearchMode, OPT_BY_URL}},
    {u"\\b", {Kind::SetSetting, &SettingsVariables::SearchMode, OPT_BY_BOTH}},
    {u"\\sn", {Kind::SetSetting, &SettingsVariables::SortMode, OPT_BY_NAME}},
    {u"\\su", {Kind::SetSetting, &SettingsVariables::SortMode, OPT_BY_URL}},
    {u"\\ss", {Kind::SetSetting, &SettingsVariables::SortMode, OPT_AS_SEARCHED}},
    {u"\\dn", {Kind::SetSetting, &SettingsVariables::LaunchMode, OPT_NOTHING}},
    {u"\\dm", {Kind::SetSetting, &SettingsVariables::LaunchMode, OPT_MINIMIZE}},
    {u"\\dq", {Kind::SetSetting, &SettingsVariables::LaunchMode, OPT_QUIT}},
    {u"\\mn", {Kind::SetSetting, &SettingsVariables::TrayMode, OPT_NOTHING}},
    {u"\\mt", {Kind::SetSetting, &SettingsVariables::TrayMode, OPT_TRAY}},
    {u"\\p", {Kind::Preferences}},
    {u"\\enable_debug", {Kind::EnableDebug}},
    {u"\\disable_debug", {Kind::DisableDebug}},
    {u"\\r", {Kind::Reset}},
    {u"\\key", {Kind::SetGlobalKey}},
};

// The one command that takes words after it: "\key" and a blank, then the keys.
constexpr std::u16string_view kGlobalKeyPrefix = u"\\key ";

}  // namespace

std::optional<TypedCommand> findCommand(std::u16string_view typed) {
    const std::u16string folded = platform::toLower(typed);
    for (const CommandText& entry : kCommands) {
        if (folded == entry.text) {
            return entry.command;
        }
    }
    if (folded.starts_with(kGlobalKeyPrefix) && folded.size() > kGlobalKeyPrefix.size() &&
        folded.back() != u' ') {
        TypedCommand command{Kind::SetGlobalKey};
        command.keys = std::u16string(typed.substr(kGlobalKeyPrefix.size()));
        return command;
    }
    return std::nullopt;
}

}  // namespace wendrel
