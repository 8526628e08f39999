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

// The folder for data of this machine alone (Windows' local application data); empty on Linux,
// which has none apart from the configuration folder.
std::u16string localDataFolder();

// The folder for state that outlives a run, such as logs (XDG_STATE_HOME, else
// "~/.local/state"); empty when neither is known.
std::u16string stateFolder();

// The "mimeapps.list" files naming the default applications, in the order the desktop reads
// them ("<desktop>-mimeapps.list" before each plain one). Empty on Windows, which uses the
// registry.
std::vector<std::u16string> mimeAppsLists();

// The folders of the desktop's application entries, in the order the desktop looks (the
// user's own first). Empty on Windows.
std::vector<std::u16string> applicationsFolders();

}  // namespace wendrel::platform
