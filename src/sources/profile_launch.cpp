#include "sources/profile_launch.h"

#include <string>

namespace wendrel {

namespace {

constexpr std::u16string_view kFlatpakApps = u".var\\app\\";
constexpr std::u16string_view kSnaps = u"snap\\";

// The name of the folder a home path leads into below the given start ("org.mozilla.firefox"
// for ".var\app\org.mozilla.firefox\..."); empty when the path does not begin so.
std::u16string_view folderBelow(std::u16string_view path, std::u16string_view start) {
    if (!path.starts_with(start)) {
        return {};
    }
    path.remove_prefix(start.size());
    return path.substr(0, path.find(u'\\'));
}

// True when the profile lies below the home folder's path that the row's folder begins with
// (".var\app\<id>", "snap\<name>"), whatever the home folder is.
bool isBelow(std::u16string_view profileFolder, std::u16string_view start,
             std::u16string_view name) {
    const std::u16string marker = u'\\' + std::u16string(start) + std::u16string(name) + u'\\';
    return profileFolder.find(marker) != std::u16string_view::npos;
}

struct Packaging {
    std::u16string_view flatpakAppId;  // the Flatpak app the profile lives in
    std::u16string_view snap;          // the snap it lives in
};

Packaging packagingOf(const Browser& browser, std::u16string_view profileFolder) {
    Packaging packaging;
    for (const BrowserFolder& folder : browser.folders) {
        if (folder.system != platform::DesktopSystem::Linux || folder.base != BaseFolder::Home) {
            continue;
        }
        if (const auto app = folderBelow(folder.path, kFlatpakApps);
            !app.empty() && isBelow(profileFolder, kFlatpakApps, app)) {
            packaging.flatpakAppId = app;
        }
        if (const auto snap = folderBelow(folder.path, kSnaps);
            !snap.empty() && isBelow(profileFolder, kSnaps, snap)) {
            packaging.snap = snap;
        }
    }
    return packaging;
}

// Whether a desktop entry of the row starts another packaging of the browser than the
// profile's own: a Flatpak's entry is named after its app, a snap's begins "<snap>_".
bool isPackagedEntry(const Browser& browser, std::u16string_view entry) {
    for (const BrowserFolder& folder : browser.folders) {
        const auto app = folderBelow(folder.path, kFlatpakApps);
        const auto snap = folderBelow(folder.path, kSnaps);
        if ((!app.empty() && entry == std::u16string(app) + u".desktop") ||
            (!snap.empty() && entry.starts_with(std::u16string(snap) + u'_'))) {
            return true;
        }
    }
    return false;
}

void addDesktopEntries(const Browser& browser, const Packaging& packaging,
                       platform::BrowserLaunch& launch) {
    if (!packaging.flatpakAppId.empty()) {
        return;
    }
    const std::u16string snapEntries = std::u16string(packaging.snap) + u'_';
    for (const std::u16string_view entry : browser.desktopFiles) {
        const bool fits = packaging.snap.empty() ? !isPackagedEntry(browser, entry)
                                                 : entry.starts_with(snapEntries);
        if (!entry.empty() && fits) {
            launch.desktopEntries.emplace_back(entry);
        }
    }
}

std::u16string_view lastFolderName(std::u16string_view folder) {
    while (folder.ends_with(u'\\')) {
        folder.remove_suffix(1);
    }
    return folder.substr(folder.find_last_of(u'\\') + 1);
}

}  // namespace

platform::BrowserLaunch profileLaunch(const Browser& browser, std::u16string_view profileFolder,
                                      std::u16string_view profileName, bool listedInProfilesIni) {
    platform::BrowserLaunch launch;
    launch.browser = browser.name;
    launch.profileName = profileName;
    launch.profileFolder = profileFolder;
    launch.listedInProfilesIni = listedInProfilesIni;
    launch.family = browser.layout == ProfileLayout::FirefoxProfilesIni
                        ? platform::BrowserFamily::Firefox
                        : platform::BrowserFamily::Chromium;
    // A folder that is itself the profile (today's Opera) is the browser's only one.
    if (browser.layout == ProfileLayout::ChromiumLocalState) {
        launch.profileFolderName = lastFolderName(profileFolder);
    }
    const Packaging packaging = packagingOf(browser, profileFolder);
    launch.flatpakAppId = packaging.flatpakAppId;
    addDesktopEntries(browser, packaging, launch);
    for (const std::u16string_view progId : browser.progIds) {
        if (!progId.empty()) {
            launch.progIds.emplace_back(progId);
        }
    }
    launch.appPathsName = browser.appPathsName;
    return launch;
}

}  // namespace wendrel
