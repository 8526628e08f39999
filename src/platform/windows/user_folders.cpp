#include "platform/user_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace wendrel::platform {

namespace {

// A folder the shell knows, without a final separator; empty when it has none.
std::u16string knownFolder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::u16string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path) == S_OK) {
        folder = reinterpret_cast<const char16_t*>(path);
        while (folder.size() > 3 && folder.back() == u'\\') {
            folder.pop_back();
        }
    }
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

DesktopSystem desktopSystem() {
    return DesktopSystem::Windows;
}

// Windows keeps the default browser in the registry (UserChoice), not in such files.
std::vector<std::u16string> mimeAppsLists() {
    return {};
}

std::vector<std::u16string> applicationsFolders() {
    return {};
}

std::u16string homeFolder() {
    return knownFolder(FOLDERID_Profile);
}

std::u16string configFolder() {
    return knownFolder(FOLDERID_RoamingAppData);
}

std::u16string localDataFolder() {
    return knownFolder(FOLDERID_LocalAppData);
}

}  // namespace wendrel::platform
