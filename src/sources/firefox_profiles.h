#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendrel {

// The places.sqlite of Firefox's default profile, found through the first "profiles.ini" in
// Firefox's places: the home folder's ".mozilla\firefox", the configuration folder's
// "mozilla\firefox" (where today's Firefox begins when the first is missing; on Windows the
// roaming application data's "Mozilla\Firefox", spelled as Firefox makes it), then the
// Flatpak's and the Snap's. A profile counts only when its places.sqlite can be opened. Reads a
// few small files and walks no folder; an empty optional when none is found.
std::optional<std::u16string> findFirefoxPlaces(std::u16string_view home,
                                                std::u16string_view config);

// The folder of the default profile that the text of a profiles.ini names: the profile that
// the first [Install...] section names, else the [Profile...] with Default=1, else the only
// [Profile...]; a relative path is taken against the ini's folder. An empty optional when the
// text names none.
std::optional<std::u16string> defaultProfileFolder(std::u16string_view ini,
                                                   std::u16string_view iniFolder);

}  // namespace wendrel
