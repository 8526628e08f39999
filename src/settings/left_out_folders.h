#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The subkey of the folders left out of every search, REG_SZ "1", "2", … in the order typed;
// it exists once the user has set the list, even to nothing.
inline constexpr std::u16string_view kLeftOutFoldersKey = u"Software\\Wendrel\\LeftOut";

// The folders stored, read from "1" on up to the first value that is missing or no text; an
// empty optional when the subkey does not exist (the user never set the list).
std::optional<std::vector<std::u16string>> storedLeftOutFolders();

// Writes the whole list in one write group, dropping a longer list's rest; without a settings
// key (removed while the program ran) it writes nothing.
void saveLeftOutFolders(const std::vector<std::u16string>& folders);

// Deletes the subkey with every folder in it, so that the settings key can go too.
void deleteLeftOutFolders();

}  // namespace wendrel
