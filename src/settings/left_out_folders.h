#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The subkey below HKEY_CURRENT_USER that keeps the folders left out of every search: one
// REG_SZ value a folder, named "1", "2", … in the order typed. It exists only once the user
// has set the list, even when the list set is empty.
inline constexpr std::u16string_view kLeftOutFoldersKey = u"Software\\Wendrel\\LeftOut";

// The folders stored, read from "1" on up to the first value that is missing or no text; an
// empty optional when the subkey does not exist (the user never set the list).
std::optional<std::vector<std::u16string>> storedLeftOutFolders();

// Writes the whole list into the subkey in one write group, created when the settings key
// exists, and deletes the values of a longer list stored before; with no settings key (removed
// while the program ran, or never written) it writes nothing.
void saveLeftOutFolders(const std::vector<std::u16string>& folders);

// Deletes the subkey with every folder in it, so that the settings key can go too.
void deleteLeftOutFolders();

}  // namespace wendrel
