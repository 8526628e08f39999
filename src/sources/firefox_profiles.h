#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The places.sqlite files of the profiles that the "profiles.ini" in a Firefox-family folder
// names: the default profile's first, then the others' in the file's order. Each counts only
// when it can be opened, and the folder counts only when its default profile's can: empty
// otherwise. Reads one small file and walks no folder.
std::vector<std::u16string> firefoxStoresIn(std::u16string_view folder);

// The folder of the default profile that the text of a profiles.ini names: the profile that
// the first [Install...] section names, else the [Profile...] with Default=1, else the only
// [Profile...]; a relative path is taken against the ini's folder. An empty optional when the
// text names none.
std::optional<std::u16string> defaultProfileFolder(std::u16string_view ini,
                                                   std::u16string_view iniFolder);

// Every profile folder that the text of a profiles.ini names, the default one (as above) first,
// each once.
std::vector<std::u16string> profileFolders(std::u16string_view ini, std::u16string_view iniFolder);

}  // namespace wendrel
