#include "window/preferences_form.h"

#include <cstdint>

#include "platform/native_path.h"

namespace wendrel {

namespace {

// The setting each source row stands for, in the rows' order.
struct SourceRowSettings {
    std::u16string SettingsVariables::*location;
    int16_t SettingsVariables::*flag;
};

constexpr std::array<SourceRowSettings, kPreferencesRowCount> kSourceRows = {{
    {&SettingsVariables::MSIEMain, &SettingsVariables::DoMSIE},
    {&SettingsVariables::MSIEAlt, &SettingsVariables::DoMSIEEx},
    {&SettingsVariables::NetscapeMain, &SettingsVariables::DoNetscape},
    {&SettingsVariables::NetscapeAlt, &SettingsVariables::DoNetscapeEx},
    {&SettingsVariables::OperaMain, &SettingsVariables::DoOpera},
    {&SettingsVariables::OperaAlt, &SettingsVariables::DoOperaEx},
}};

// One option group: its buttons stand for these codes of one setting, in order.
struct OptionGroup {
    std::array<int16_t, kPreferencesOptionCount> codes;
    int16_t SettingsVariables::*setting;
};

constexpr OptionGroup kSearchGroup{{OPT_BY_NAME, OPT_BY_URL, OPT_BY_BOTH},
                                   &SettingsVariables::SearchMode};
constexpr OptionGroup kSortGroup{{OPT_BY_NAME, OPT_BY_URL, OPT_AS_SEARCHED},
                                 &SettingsVariables::SortMode};
constexpr OptionGroup kLaunchGroup{{OPT_NOTHING, OPT_MINIMIZE, OPT_QUIT},
                                   &SettingsVariables::LaunchMode};

using Options = std::array<bool, kPreferencesOptionCount>;

Options fillOptions(const OptionGroup& group, const SettingsVariables& settings) {
    Options selected{};
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        selected[i] = settings.*group.setting == group.codes[i];
    }
    return selected;
}

void applyOptions(const Options& selected, const OptionGroup& group, SettingsVariables& settings) {
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        if (selected[i]) {
            settings.*group.setting = group.codes[i];
        }
    }
}

// A box shows a location as a person reads a path here; a text left as shown keeps the
// program's own form, so that neither the stored value nor the list's order changes, and any
// other text is taken as typed.
std::u16string takenBack(const std::u16string& boxText, const std::u16string& location) {
    return boxText == platform::shownPath(location) ? location : boxText;
}

}  // namespace

PreferencesForm fillPreferences(const SettingsVariables& settings) {
    PreferencesForm form;
    form.optSearch = fillOptions(kSearchGroup, settings);
    form.optSort = fillOptions(kSortGroup, settings);
    form.optLaunch = fillOptions(kLaunchGroup, settings);
    form.chkMinimize = settings.TrayMode != OPT_NOTHING;
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        form.txtAlternate[i] = platform::shownPath(settings.*kSourceRows[i].location);
        form.chkAlternate[i] = settings.*kSourceRows[i].flag == OPT_YES;
    }
    return form;
}

void applyPreferences(const PreferencesForm& form, SettingsVariables& settings) {
    applyOptions(form.optSearch, kSearchGroup, settings);
    applyOptions(form.optSort, kSortGroup, settings);
    applyOptions(form.optLaunch, kLaunchGroup, settings);
    settings.TrayMode = form.chkMinimize ? OPT_TRAY : OPT_NOTHING;
    std::u16string alternateFolder = takenBack(form.txtAlternate[1], settings.MSIEAlt);
    if (alternateFolder.empty() || alternateFolder.back() != u'\\') {
        alternateFolder.push_back(u'\\');
    }
    settings.MSIEAlt = std::move(alternateFolder);
    // The main Favorites folder (row 0) is never read back: discovery alone sets it.
    for (int i = 2; i < kPreferencesRowCount; ++i) {
        std::u16string& location = settings.*kSourceRows[i].location;
        location = takenBack(form.txtAlternate[i], location);
    }
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        settings.*kSourceRows[i].flag = form.chkAlternate[i] ? OPT_YES : OPT_NO;
    }
}

int tabStopOption(const std::array<bool, kPreferencesOptionCount>& selected) {
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        if (selected[i]) {
            return i;
        }
    }
    return 0;
}

}  // namespace wendrel
