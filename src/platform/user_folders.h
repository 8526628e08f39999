#pragma once

#include <string>
#include <vector>

namespace wendrel::platform {

// The system whose folders the browsers use.
enum class DesktopSystem { Linux, Windows };

// The system the program runs on.
DesktopSystem desktopSystem();

// The user's home folder in the program's path text, without a final separator; empty when it
// is not known as an absolute path.
std::u16string homeFolder();

// The folder where desktop programs keep their configuration (XDG_CONFIG_HOME, else the home
// folder's ".config"), in the program's path text; empty when neither is known.
std::u16string configFolder();

// The folder where programs keep data of this machine alone (on Windows the local application
// data folder), in the program's path text; empty where the system has no such folder apart
// from the configuration folder (Linux).
std::u16string localDataFolder();

// The folder where desktop programs keep state that outlives a run, such as logs
// (XDG_STATE_HOME, else the home folder's ".local\state"), in the program's path text; empty
// when neither is known.
std::u16string stateFolder();

// The "mimeapps.list" files that name the desktop's default applications, in the order the
// desktop consults them: for the configuration folder, XDG_CONFIG_DIRS, the data folder's
// "applications" and those of XDG_DATA_DIRS, each first as "<desktop>-mimeapps.list" for every
// desktop of XDG_CURRENT_DESKTOP (in lower case), then as "mimeapps.list". Empty on Windows,
// which keeps its choice in the registry.
std::vector<std::u16string> mimeAppsLists();

// The folders that hold the desktop's application entries, in the order the desktop looks:
// the data folder's (XDG_DATA_HOME, else "~/.local/share") "applications", then those of
// XDG_DATA_DIRS. Empty on Windows.
std::vector<std::u16string> applicationsFolders();

}  // namespace wendrel::platform
