#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/code_page.h"

namespace wendrel::platform {

namespace {

// An absolute folder as the program's path text, its final separators dropped.
std::u16string programFolderText(std::string_view folder) {
    if (!folder.starts_with('/')) {
        return {};
    }
    // The size test keeps the root: "/home/a//" becomes "/home/a", but "/" stays as it is.
    while (folder.size() > 1 && folder.ends_with('/')) {
        folder.remove_suffix(1);
    }
    std::u16string text = fromCodePage(folder);
    for (char16_t& unit : text) {
        if (unit == u'/') {
            unit = u'\\';
        }
    }
    return text;
}

// The folders of a colon-separated list such as XDG_CONFIG_DIRS, or the default when the
// variable is unset or empty; relative ones are left out, as the desktop leaves them.
std::vector<std::u16string> folderList(const char* variable, std::string_view fallback) {
    // With "/etc/xdg:rel::/opt/" the result is "\etc\xdg" and "\opt": the relative and the empty
    // entry both come back empty from programFolderText.
    const char* value = std::getenv(variable);
    std::string_view list = value != nullptr && value[0] != '\0' ? value : fallback;
    std::vector<std::u16string> folders;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        std::u16string folder = programFolderText(list.substr(0, colon));
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
        // The last entry has no colon, and npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return folders;
}

std::vector<std::u16string> desktopNames() {
    std::vector<std::u16string> names;
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view list = value != nullptr ? value : "";
    while (!list.empty()) {
        const size_t colon = list.find(':');
        std::string name(list.substr(0, colon));
        // Folds only A to Z, so the result does not hang on the locale and other bytes stay whole
        // for fromCodePage.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
        // A name becomes part of a file name: one with a separator names no desktop.
        if (!name.empty() && name.find('/') == std::string::npos) {
            names.push_back(fromCodePage(name));
        }
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return names;
}

std::u16string dataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return programFolderText(data);
    }
    const std::u16string home = homeFolder();
    return home.empty() ? home : home + u"\\.local\\share";
}

}  // namespace

DesktopSystem desktopSystem() {
    return DesktopSystem::Linux;
}

std::vector<std::u16string> mimeAppsLists() {
    std::vector<std::u16string> folders;
    if (std::u16string config = configFolder(); !config.empty()) {
        folders.push_back(std::move(config));
    }
    for (std::u16string& folder : folderList("XDG_CONFIG_DIRS", "/etc/xdg")) {
        folders.push_back(std::move(folder));
    }
    for (std::u16string& folder : applicationsFolders()) {
        folders.push_back(std::move(folder));
    }
    const std::vector<std::u16string> desktops = desktopNames();
    std::vector<std::u16string> lists;
    for (const std::u16string& folder : folders) {
        for (const std::u16string& desktop : desktops) {
            lists.push_back(folder + u'\\' + desktop + u"-mimeapps.list");
        }
        lists.push_back(folder + u"\\mimeapps.list");
    }
    return lists;
}

std::vector<std::u16string> applicationsFolders() {
    std::vector<std::u16string> folders;
    if (const std::u16string data = dataFolder(); !data.empty()) {
        folders.push_back(data + u"\\applications");
    }
    for (const std::u16string& folder :
         folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        folders.push_back(folder + u"\\applications");
    }
    return folders;
}

std::u16string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return programFolderText(home);
    }
    // Reached when HOME is unset, empty or relative. getpwuid's record lies in storage that a
    // later call may overwrite, so its folder is converted at once.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return programFolderText(user->pw_dir);
    }
    return {};
}

std::u16string configFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] == '/') {
        return programFolderText(config);
    }
    const std::u16string home = homeFolder();
    // An unknown home stays empty; appending to it would give "\.config", a folder under the root.
    return home.empty() ? home : home + u"\\.config";
}

// Browsers keep such data in the configuration folder here.
std::u16string localDataFolder() {
    return {};
}

std::u16string stateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return programFolderText(state);
    }
    const std::u16string home = homeFolder();
    return home.empty() ? home : home + u"\\.local\\state";
}

}  // namespace wendrel::platform
