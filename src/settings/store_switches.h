#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The subkey below HKEY_CURRENT_USER that keeps the user's switches of the browsers' stores:
// one REG_DWORD value for each store the user has switched, OPT_YES (on) or OPT_NO (off),
// named by the store's path as the program writes it. A store without a value is on.
inline constexpr std::u16string_view kStoreSwitchesKey = u"Software\\Wendrel\\Browsers";

// Stores by their path, each on (true) or off (false).
using StoreSwitches = std::map<std::u16string, bool>;

// The switches stored for the stores named, one read each: only those that hold 13 or 14. The
// values of stores not named stay in the subkey, so a profile that goes and comes back finds
// its switch again.
StoreSwitches storedStoreSwitches(const std::vector<std::u16string>& stores);

// Writes each switch into the subkey, which it creates when the settings key exists; with no
// settings key (removed while the program ran, or never written) it writes nothing.
void saveStoreSwitches(const StoreSwitches& switches);

// Deletes the subkey with every switch in it, so that the settings key can go too.
void deleteStoreSwitches();

}  // namespace wendrel
