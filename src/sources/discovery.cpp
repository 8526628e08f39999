#include "sources/discovery.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bookmarks/bookmark.h"
#include "bookmarks/file_reading.h"
#include "platform/code_page.h"
#include "platform/registry.h"
#include "platform/user_folders.h"
#include "settings/settings_variables.h"
#include "sources/browser_discovery.h"

namespace wendrel {

using namespace platform;

namespace {

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kNetscapeUsersKey = "Software\\Netscape\\Netscape Navigator\\Users";
constexpr const char* kHttpsChoiceKey =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";
constexpr std::u16string_view kBookmarkPref = u"browser.bookmark_location";
// The pref's name, its closing quote, a comma, a blank and the path's opening quote.
constexpr size_t kPathOffset = 29;

// One value's text through a 128-byte buffer (UTF-8, as the registry functions give texts),
// whatever its type. Returns an empty optional when
// the key cannot be opened or the value is missing or longer than the buffer.
std::optional<std::u16string> readValueText(HKEY root, const std::string& keyPath,
                                            const char* valueName) {
    HKEY key = 0;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::array<BYTE, 128> buffer{};
    DWORD type = 0;
    DWORD size = buffer.size();
    const LONG status = RegQueryValueExA(key, valueName, nullptr, &type, buffer.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The text ends at its NUL; a value that fills the buffer without one is taken whole.
    const auto end = std::find(buffer.begin(), buffer.end(), BYTE{0});
    return fromUtf8(std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                     static_cast<size_t>(end - buffer.begin())));
}

// The Favorites folder with a backslash appended. When the value cannot be read, or is empty,
// the result is the text that names no file: a lone backslash would be the root of the file
// system, and the walk would search all of it.
std::u16string favoritesFolder() {
    const std::optional<std::u16string> folder =
        readValueText(HKEY_CURRENT_USER, kShellFoldersKey, "Favorites");
    if (!folder || folder->empty()) {
        return std::u16string(kNotFound);
    }
    return *folder + u'\\';
}

// The bookmark file of the Netscape user that the registry names as current.
std::u16string netscapeBookmarkFile(const std::u16string& profile) {
    std::optional<std::u16string> folder = readValueText(
        HKEY_LOCAL_MACHINE, std::string(kNetscapeUsersKey) + '\\' + toUtf8(profile), "DirRoot");
    if (!folder) {
        return std::u16string(kNotFound);
    }
    if (!folder->ends_with(u'\\')) {
        folder->push_back(u'\\');
    }
    const std::optional<std::u16string> prefs = readWholeFile(*folder + u"prefs.js");
    if (!prefs) {
        return std::u16string(kNotFound);
    }
    return bookmarkFileFromPrefs(*prefs, *folder);
}

// The browser the desktop opens https addresses with.
const Browser* defaultBrowser(platform::DesktopSystem system) {
    if (system == platform::DesktopSystem::Windows) {
        const std::optional<std::u16string> progId =
            readValueText(HKEY_CURRENT_USER, kHttpsChoiceKey, "ProgId");
        return progId ? browserOfProgId(*progId) : nullptr;
    }
    return defaultBrowserIn(mimeAppsLists());
}

// Where today's browsers keep their bookmarks, on a desktop whose registry names no Netscape
// user: the main location at every start, the others for a first run to take.
void discoverTodaysBrowsers(SettingsVariables& settings, FirstRunLocations& firstRun) {
    const BrowserFolders folders = thisDesktopsFolders();
    FoundStores found = findBrowserStores(folders, defaultBrowser(folders.system));
    settings.NetscapeMain =
        found.netscapeMain.empty() ? std::u16string(kNotFound) : std::move(found.netscapeMain);
    firstRun = {std::move(found.netscapeAlt), std::move(found.operaMain)};
}

}  // namespace

// A pref whose path has no end (no ");" after its start, or a start beyond the text) names no
// file we could trust: "<not found>".
std::u16string bookmarkFileFromPrefs(std::u16string_view prefs, std::u16string_view profileFolder) {
    const size_t name = prefs.find(kBookmarkPref);
    if (name == std::u16string_view::npos) {
        return std::u16string(profileFolder) + u"bookmark.htm";
    }
    const size_t start = name + kPathOffset;
    const size_t end = start < prefs.size() ? prefs.find(u");", start) : std::u16string_view::npos;
    // The closing quote stands right before ");", so the path needs at least that one character.
    if (end == std::u16string_view::npos || end < start + 1) {
        return std::u16string(kNotFound);
    }
    return fnUnescape(prefs.substr(start, end - start - 1), u'\\');
}

void discoverBrowserLocations(SettingsVariables& settings, FirstRunLocations& firstRun) {
    settings.MSIEMain = favoritesFolder();
    firstRun = {};
    const std::optional<std::u16string> netscapeUser =
        readValueText(HKEY_LOCAL_MACHINE, kNetscapeUsersKey, "CurrentUser");
    if (netscapeUser) {
        settings.NetscapeMain = netscapeBookmarkFile(*netscapeUser);
    } else {
        discoverTodaysBrowsers(settings, firstRun);
    }
}

std::u16string fnUnescape(std::u16string_view text, char16_t separator) {
    std::u16string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        result.push_back(text[i]);
        i += i + 1 < text.size() && text[i + 1] == separator ? 2 : 1;
    }
    return result;
}

}  // namespace wendrel
