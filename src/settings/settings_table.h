#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "settings/option_codes.h"
#include "settings/settings_variables.h"

namespace wendrel {

// The settings key below HKEY_CURRENT_USER.
inline constexpr std::u16string_view kSettingsKey = u"Software\\Wendrel";

// Where a stored value lives while the program runs.
enum class SettingPlace {
    Marker,     // "Present": only whether it can be read counts
    WindowTop,  // the main window's place, in twips
    WindowLeft,
    WindowWidth,
    Option,            // a 16-bit variable holding an option code
    DiscoveredOption,  // as Option, but its fallback turns to OPT_YES when Netscape was found
    Text,              // a location text: the empty text on a first run and as fallback
    DiscoveredText,    // NetscapeMain: discovery's value stays unless a real path is stored
};

// One stored setting: value name, type, variable, what a first run writes and keeps, and the
// fallback when it cannot be read (empty: the variable keeps what it held).
struct Setting {
    std::u16string_view name;
    platform::DWORD type;
    SettingPlace place;
    int16_t SettingsVariables::*option;
    std::u16string SettingsVariables::*text;
    int16_t written;
    std::optional<int16_t> firstRun;
    std::optional<int16_t> fallback;
};

namespace settings_table {

using SV = SettingsVariables;
using enum SettingPlace;
using platform::REG_DWORD;
using platform::REG_SZ;

// clang-format off
inline constexpr Setting kAll[] = {
    // value name      type       place             option             text               written          first run        fallback
    {u"Present",      REG_DWORD, Marker,           nullptr,           nullptr,           1,               {},              {}},
    {u"Top",          REG_DWORD, WindowTop,        nullptr,           nullptr,           0,               {},              {}},
    {u"Left",         REG_DWORD, WindowLeft,       nullptr,           nullptr,           0,               {},              {}},
    {u"Width",        REG_DWORD, WindowWidth,      nullptr,           nullptr,           0,               {},              {}},
    {u"Function",     REG_DWORD, Option,           &SV::SearchMode,   nullptr,           OPT_BY_NAME,     OPT_BY_NAME,     {}},
    {u"Sort",         REG_DWORD, Option,           &SV::SortMode,     nullptr,           OPT_AS_SEARCHED, OPT_AS_SEARCHED, OPT_AS_SEARCHED},
    {u"Launch",       REG_DWORD, Option,           &SV::LaunchMode,   nullptr,           OPT_NOTHING,     OPT_NOTHING,     OPT_NOTHING},
    {u"Tray",         REG_DWORD, Option,           &SV::TrayMode,     nullptr,           OPT_NOTHING,     OPT_NOTHING,     OPT_NOTHING},
    {u"DoMSIE",       REG_DWORD, Option,           &SV::DoMSIE,       nullptr,           OPT_YES,         OPT_YES,         OPT_YES},
    {u"DoMSIEEx",     REG_DWORD, Option,           &SV::DoMSIEEx,     nullptr,           OPT_NO,          OPT_NO,          OPT_NO},
    {u"DoNetscape",   REG_DWORD, DiscoveredOption, &SV::DoNetscape,   nullptr,           OPT_NO,          OPT_YES,         OPT_NO},
    {u"DoNetscapeEx", REG_DWORD, Option,           &SV::DoNetscapeEx, nullptr,           OPT_NO,          OPT_YES,         OPT_NO},
    {u"MSIEAlt",      REG_SZ,    Text,             nullptr,           &SV::MSIEAlt,      0,               {},              {}},
    {u"NetscapeMain", REG_SZ,    DiscoveredText,   nullptr,           &SV::NetscapeMain, 0,               {},              {}},
    {u"NetscapeAlt",  REG_SZ,    Text,             nullptr,           &SV::NetscapeAlt,  0,               {},              {}},
    {u"DoOpera",      REG_DWORD, Option,           &SV::DoOpera,      nullptr,           OPT_NO,          OPT_NO,          OPT_NO},
    {u"DoOperaEx",    REG_DWORD, Option,           &SV::DoOperaEx,    nullptr,           OPT_NO,          OPT_NO,          OPT_NO},
    {u"OperaMain",    REG_SZ,    Text,             nullptr,           &SV::OperaMain,    0,               {},              {}},
    {u"OperaAlt",     REG_SZ,    Text,             nullptr,           &SV::OperaAlt,     0,               {},              {}},
};
// clang-format on

}  // namespace settings_table

// The nineteen values, in the order in which the first run writes them and the reset deletes
// them.
inline constexpr const auto& kSettings = settings_table::kAll;

// A text setting newer than the nineteen: written only once the user has chosen a value, so
// that a first run still writes nineteen values and a store without it keeps the default.
struct ChosenSetting {
    std::u16string_view name;
    std::u16string SettingsVariables::*text;
    bool SettingsVariables::*chosen;
    std::u16string_view fallback;
};

inline constexpr ChosenSetting kChosenSettings[] = {
    {u"GlobalKey", &SettingsVariables::GlobalKey, &SettingsVariables::GlobalKeyChosen,
     u"ctrl+alt+b"},
};

// An option newer than the nineteen, a REG_DWORD stored on the same terms.
struct ChosenOption {
    std::u16string_view name;
    int16_t SettingsVariables::*option;
    bool SettingsVariables::*chosen;
    int16_t fallback;
};

inline constexpr ChosenOption kChosenOptions[] = {
    {u"DoBrowsers", &SettingsVariables::DoBrowsers, &SettingsVariables::DoBrowsersChosen, OPT_YES},
    {u"OpenInSource", &SettingsVariables::OpenInSource, &SettingsVariables::OpenInSourceChosen,
     OPT_NO},
    {u"ShowIcons", &SettingsVariables::ShowIcons, &SettingsVariables::ShowIconsChosen, OPT_YES},
    {u"EveryWord", &SettingsVariables::EveryWord, &SettingsVariables::EveryWordChosen, OPT_NO},
    {u"SearchAsYouType", &SettingsVariables::SearchAsYouType,
     &SettingsVariables::SearchAsYouTypeChosen, OPT_NO},
};

}  // namespace wendrel
