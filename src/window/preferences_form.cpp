#include "window/preferences_form.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/native_path.h"
#include "sources/browser_profile.h"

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

// The options behind the newer check boxes, in the order of their design.
struct OptionBoxSetting {
    int16_t SettingsVariables::*option;
    bool SettingsVariables::*chosen;
};

constexpr std::array<OptionBoxSetting, kPreferencesOptionBoxCount> kOptionBoxes = {{
    {&SettingsVariables::DoBrowsers, &SettingsVariables::DoBrowsersChosen},
    {&SettingsVariables::ShowIcons, &SettingsVariables::ShowIconsChosen},
    {&SettingsVariables::OpenInSource, &SettingsVariables::OpenInSourceChosen},
    {&SettingsVariables::EveryWord, &SettingsVariables::EveryWordChosen},
    {&SettingsVariables::SearchAsYouType, &SettingsVariables::SearchAsYouTypeChosen},
}};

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

// A store is searched unless the user switched it off.
bool switchedOn(const StoreSwitches& switches, const std::u16string& store) {
    const auto found = switches.find(store);
    return found == switches.end() || found->second;
}

BrowserStoreRow rowOf(const FoundProfiles& found, const ProfileStore& store) {
    BrowserStoreRow row;
    if (store.profile < found.profiles.size()) {
        const BrowserProfile& profile = found.profiles[store.profile];
        if (profile.browser != nullptr) {
            row.browser = profile.browser->name;
        }
        // A browser that names no profile (a folder that is the profile) shows its folder's.
        row.profile = profile.name.empty() ? profile.folderName : profile.name;
    }
    row.path = platform::shownPath(store.path);
    row.store = store.path;
    if (!store.readable()) {
        row.notReadable = u"Not readable" + std::u16string(store.whyNotRead);
    }
    return row;
}

void fillBrowsers(const FoundProfiles& found, const StoreSwitches& switches,
                  PreferencesForm& form) {
    for (const ProfileStore& store : found.stores) {
        form.browserRows.push_back(rowOf(found, store));
        form.chkBrowser.push_back(store.readable() && switchedOn(switches, store.path));
    }
}

// Only a box the user changed gives its store a switch; a store that cannot be read keeps its
// own.
void applyBrowsers(const PreferencesForm& form, StoreSwitches& switches) {
    const size_t rows = std::min(form.browserRows.size(), form.chkBrowser.size());
    for (size_t i = 0; i < rows; ++i) {
        const BrowserStoreRow& row = form.browserRows[i];
        if (row.notReadable.empty() && form.chkBrowser[i] != switchedOn(switches, row.store)) {
            switches[row.store] = form.chkBrowser[i];
        }
    }
}

std::u16string leftOutText(const std::vector<std::u16string>& folders) {
    std::u16string text;
    for (const std::u16string& folder : folders) {
        if (!text.empty()) {
            text.push_back(u'\n');
        }
        text += folder;
    }
    return text;
}

bool isBlank(std::u16string_view line) {
    return line.find_first_not_of(u" \t") == std::u16string_view::npos;
}

// The lines of the text, ended by CR, LF or both, the blank ones left out.
std::vector<std::u16string> leftOutFolders(std::u16string_view text) {
    std::vector<std::u16string> folders;
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of(u"\r\n"), text.size());
        if (!isBlank(text.substr(0, end))) {
            folders.emplace_back(text.substr(0, end));
        }
        const bool crlf = text.substr(end, 2) == u"\r\n";
        text.remove_prefix(std::min(text.size(), end + (crlf ? 2 : 1)));
    }
    return folders;
}

}  // namespace

std::u16string shownStore(const BrowserStoreRow& row) {
    return row.notReadable.empty() ? row.path : row.notReadable + u": " + row.path;
}

std::shared_ptr<const FoundProfiles> profilesForPreferences() {
    return preferencesProfiles ? preferencesProfiles() : nullptr;
}

PreferencesForm fillPreferences(const SettingsVariables& settings, const FoundProfiles* found) {
    PreferencesForm form;
    form.optSearch = fillOptions(kSearchGroup, settings);
    form.optSort = fillOptions(kSortGroup, settings);
    form.optLaunch = fillOptions(kLaunchGroup, settings);
    form.chkMinimize = settings.TrayMode != OPT_NOTHING;
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        form.txtAlternate[i] = platform::shownPath(settings.*kSourceRows[i].location);
        form.chkAlternate[i] = settings.*kSourceRows[i].flag == OPT_YES;
    }
    if (found != nullptr) {
        fillBrowsers(*found, settings.BrowserSwitches, form);
    }
    for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
        form.chkOption[i] = settings.*kOptionBoxes[i].option == OPT_YES;
    }
    form.txtLeftOut = leftOutText(settings.LeftOut);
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
    applyBrowsers(form, settings.BrowserSwitches);
    for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
        const OptionBoxSetting& box = kOptionBoxes[i];
        if (form.chkOption[i] != (settings.*box.option == OPT_YES)) {
            settings.*box.option = form.chkOption[i] ? OPT_YES : OPT_NO;
            settings.*box.chosen = true;
        }
    }
    if (form.txtLeftOut != leftOutText(settings.LeftOut)) {
        settings.LeftOut = leftOutFolders(form.txtLeftOut);
        settings.LeftOutChosen = true;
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
