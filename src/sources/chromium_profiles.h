#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The "Bookmarks" files of a Chromium-family browser's user data folder: the profile's that
// "Local State" names as last used (else "Default") first, then those of the other profiles it
// lists, each once. Each counts only when it can be opened, and the folder counts only when the
// first one can: empty otherwise. Reads one small file and walks no folder.
std::vector<std::u16string> chromiumStoresIn(std::u16string_view userData);

// The "Bookmarks" file of a folder that is itself the profile, as today's Opera keeps it; an
// empty optional when it cannot be opened.
std::optional<std::u16string> chromiumFolderStore(std::u16string_view folder);

// The profile folder's name that a "Local State" text names as last used, or "Default" when it
// names none, or none that is a plain folder name.
std::u16string lastUsedProfile(std::string_view localState);

// The profile folders' names that a "Local State" text lists: the last used one (as above)
// first, then those of "profile"/"info_cache" in their order, each a plain folder name, once.
std::vector<std::u16string> profileNames(std::string_view localState);

// One profile as "Local State" lists it.
struct LocalStateProfile {
    std::u16string folderName;  // its folder below the user data folder
    std::u16string name;        // its name as the browser shows it, else the folder's name
};

// Most profiles taken from one "Local State": more than a person keeps, few enough that a
// hostile file costs little.
inline constexpr size_t kMostLocalStateProfiles = 256;

// The profiles of "profile"/"info_cache" in a "Local State" text, in the browser's order: that
// of "profile"/"profiles_order" where it is given, the others after them in info_cache's
// order; each a plain folder name, once, at most kMostLocalStateProfiles. Empty when the text
// lists none.
std::vector<LocalStateProfile> localStateProfiles(std::string_view localState);

// The profiles that the "Local State" of a Chromium-family user data folder lists, as above;
// its first megabyte is read, and empty when there is none.
std::vector<LocalStateProfile> chromiumProfilesIn(std::u16string_view userData);

}  // namespace wendrel
