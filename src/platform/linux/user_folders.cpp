#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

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

}  // namespace

std::u16string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return programFolderText(home);
    }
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
