#include "sources/browser_discovery.h"

#include <algorithm>
#include <optional>

#include "bookmarks/file_reading.h"
#include "platform/ascii.h"
#include "sources/chromium_profiles.h"
#include "sources/firefox_profiles.h"

namespace wendrel {

namespace {

std::u16string_view baseOf(BaseFolder base, const BrowserFolders& folders) {
    switch (base) {
        case BaseFolder::Home:
            return folders.home;
        case BaseFolder::Config:
            return folders.config;
        default:
            return folders.localData;
    }
}

std::vector<std::u16string> storesIn(ProfileLayout layout, const std::u16string& folder) {
    switch (layout) {
        case ProfileLayout::FirefoxProfilesIni:
            return firefoxStoresIn(folder);
        case ProfileLayout::ChromiumLocalState:
            return chromiumStoresIn(folder);
        default:
            if (std::optional<std::u16string> store = chromiumFolderStore(folder)) {
                return {std::move(*store)};
            }
            return {};
    }
}

bool startsWithAsciiCaseless(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.empty() || text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t a, char16_t b) {
        return platform::asciiLower(a) == platform::asciiLower(b);
    });
}

std::u16string_view trimmed(std::u16string_view text) {
    const size_t first = text.find_first_not_of(u" \t\r");
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u" \t\r") - first + 1);
}

}  // namespace

BrowserFolders thisDesktopsFolders() {
    return {platform::desktopSystem(), platform::homeFolder(), platform::configFolder(),
            platform::localDataFolder()};
}

std::u16string folderOf(const BrowserFolder& place, const BrowserFolders& folders) {
    const std::u16string_view base = baseOf(place.base, folders);
    if (place.path.empty() || place.system != folders.system || base.empty()) {
        return {};
    }
    std::u16string folder(base);
    folder += u'\\';
    folder += place.path;
    return folder;
}

std::vector<std::u16string> storesOf(const Browser& browser, const BrowserFolders& folders) {
    for (const BrowserFolder& place : browser.folders) {
        const std::u16string folder = folderOf(place, folders);
        if (folder.empty()) {
            continue;
        }
        if (std::vector<std::u16string> stores = storesIn(browser.layout, folder);
            !stores.empty()) {
            return stores;
        }
    }
    return {};
}

const Browser* browserOfDesktopFile(std::u16string_view desktopFile) {
    // The table's unused places are empty: an empty name names no browser.
    if (desktopFile.empty()) {
        return nullptr;
    }
    for (const Browser& browser : kBrowsers) {
        const auto& names = browser.desktopFiles;
        if (std::find(names.begin(), names.end(), desktopFile) != names.end()) {
            return &browser;
        }
    }
    return nullptr;
}

const Browser* browserOfProgId(std::u16string_view progId) {
    for (const Browser& browser : kBrowsers) {
        for (std::u16string_view prefix : browser.progIds) {
            if (startsWithAsciiCaseless(progId, prefix)) {
                return &browser;
            }
        }
    }
    return nullptr;
}

std::u16string httpsHandlerIn(std::u16string_view mimeAppsList) {
    constexpr std::u16string_view kKey = u"x-scheme-handler/https";
    bool inDefaults = false;
    while (!mimeAppsList.empty()) {
        const size_t end = mimeAppsList.find(u'\n');
        const std::u16string_view line = trimmed(mimeAppsList.substr(0, end));
        mimeAppsList.remove_prefix(end == std::u16string_view::npos ? mimeAppsList.size()
                                                                    : end + 1);
        if (line.starts_with(u'[')) {
            inDefaults = line == u"[Default Applications]";
            continue;
        }
        const size_t equals = line.find(u'=');
        if (!inDefaults || equals == std::u16string_view::npos ||
            trimmed(line.substr(0, equals)) != kKey) {
            continue;
        }
        const std::u16string_view handlers = line.substr(equals + 1);
        return std::u16string(trimmed(handlers.substr(0, handlers.find(u';'))));
    }
    return {};
}

const Browser* defaultBrowserIn(const std::vector<std::u16string>& mimeAppsLists) {
    for (const std::u16string& list : mimeAppsLists) {
        const std::optional<std::u16string> text = readWholeFile(list);
        if (!text) {
            continue;
        }
        if (const std::u16string handler = httpsHandlerIn(*text); !handler.empty()) {
            return browserOfDesktopFile(handler);
        }
    }
    return nullptr;
}

FoundStores findBrowserStores(const BrowserFolders& folders, const Browser* defaultOne) {
    // The default browser first, then the others in the table's order.
    std::vector<const Browser*> order;
    if (defaultOne != nullptr) {
        order.push_back(defaultOne);
    }
    for (const Browser& browser : kBrowsers) {
        if (&browser != defaultOne) {
            order.push_back(&browser);
        }
    }
    FoundStores found;
    std::u16string sameBrowsersNext;
    for (const Browser* browser : order) {
        std::vector<std::u16string> stores = storesOf(*browser, folders);
        if (stores.empty()) {
            continue;
        }
        if (browser->slot == StoreSlot::Opera) {
            if (found.operaMain.empty()) {
                found.operaMain = std::move(stores.front());
            }
        } else if (found.netscapeMain.empty()) {
            found.netscapeMain = std::move(stores.front());
            if (stores.size() > 1) {
                sameBrowsersNext = std::move(stores[1]);
            }
        } else if (found.netscapeAlt.empty()) {
            found.netscapeAlt = std::move(stores.front());
        }
    }
    if (found.netscapeAlt.empty()) {
        found.netscapeAlt = std::move(sameBrowsersNext);
    }
    return found;
}

}  // namespace wendrel
