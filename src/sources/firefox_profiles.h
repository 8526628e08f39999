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

// One profile as a profiles.ini names it.
struct IniProfile {
    std::u16string name;    // its Name=, else its folder's name
    std::u16string folder;  // its folder, a relative path taken against the ini's folder
    bool listed = false;    // a [Profile...] section names it, so Firefox knows it by its name
};

// Most profiles taken from one profiles.ini: more than a person keeps, few enough that a
// hostile file costs little.
inline constexpr size_t kMostIniProfiles = 256;

// The profiles that the text of a profiles.ini names, in the file's order: those of its
// [Profile...] sections with a Path, then those that [Install...] sections name and no
// [Profile...] does; each folder once, at most kMostIniProfiles.
std::vector<IniProfile> iniProfiles(std::u16string_view ini, std::u16string_view iniFolder);

// The profiles that the "profiles.ini" in a Firefox-family folder names, as above; its first
// megabyte is read, and empty when there is none.
std::vector<IniProfile> firefoxProfilesIn(std::u16string_view folder);

}  // namespace wendrel
