#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendrel {

// The "Bookmarks" file of the first Chromium-family browser found in its usual places on this
// desktop: Chrome, Chromium, Brave, Edge and Vivaldi, each in the configuration folder, then in
// its Flatpak and its Snap place, then in the local application data folder where the system
// has one (Windows). The profile is the one that the browser's "Local State" names as last
// used, else "Default". A browser counts only when that profile's file can be opened.
// Looks at a fixed list of places and walks no folder; an empty optional when none is found.
std::optional<std::u16string> findChromiumBookmarks(std::u16string_view home,
                                                    std::u16string_view config,
                                                    std::u16string_view localData = {});

// The profile folder's name that a "Local State" text names as last used, or "Default" when it
// names none, or none that is a plain folder name.
std::u16string lastUsedProfile(std::string_view localState);

}  // namespace wendrel
