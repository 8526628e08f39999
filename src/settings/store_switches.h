#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The subkey of the user's switches of the browsers' stores: a REG_DWORD OPT_YES or OPT_NO
// named by the store's path; a store without one is on.
inline constexpr std::u16string_view kStoreSwitchesKey = u"Software\\Wendrel\\Browsers";

// Stores by their path, each on (true) or off (false).
using StoreSwitches = std::map<std::u16string, bool>;

// The switches stored for the stores named (only 13 or 14 count). Others stay stored, so a
// profile that goes and comes back finds its switch again.
StoreSwitches storedStoreSwitches(const std::vector<std::u16string>& stores);

// Writes each switch into the subkey, which it creates when the settings key exists; with no
// settings key (removed while the program ran, or never written) it writes nothing.
void saveStoreSwitches(const StoreSwitches& switches);

// Deletes the subkey with every switch in it, so that the settings key can go too.
void deleteStoreSwitches();

}  // namespace wendrel
