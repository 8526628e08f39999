#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark.h"
#include "platform/file_identity.h"
#include "settings/search_settings.h"
#include "sources/icon_lookup.h"

namespace wendrel {

// A shown row's bookmark as its icon is looked for: a copy, so the lookup, on a thread of its
// own, never reads the Results that the next search refills.
struct IconWanted {
    std::u16string Name;
    std::u16string URL;
    const BookmarkSource* Source = nullptr;
};

// The files beyond the bookmarks' own that keep icons: the Netscape files a search reads.
struct IconFiles {
    std::vector<std::u16string> netscapeFiles;
};

// The Netscape files in use by the settings.
IconFiles iconFilesOf(const SearchSettings& settings);

// The Netscape files read to their end without one ICON attribute, as they were then: passed
// over while they stay so, so a large file of none is not read again for every row shown. For
// one thread at a time.
class IconlessFiles {
  public:
    bool holds(std::u16string_view path, const platform::FileIdentity& now) const;
    void remember(std::u16string_view path, const platform::FileIdentity& now);

  private:
    std::map<std::u16string, platform::FileIdentity, std::less<>> m_files;
};

// The largest icon taken from a file or an attribute.
inline constexpr size_t kMostIconBytes = size_t{1} << 20;

// Each bookmark's icon as its browser keeps it, never from the network: a browser store's from
// its profile's icon store, a Netscape file's link from its ICON attribute, a Favorites
// shortcut from the local ".ico" its IconFile names; the size nearest wantedSize (device
// pixels) where the store keeps several. None where none is kept or it cannot be read. The
// Netscape files known to have no icons are passed over, and those found so noted.
std::vector<std::optional<PageIcon>> findIcons(const std::vector<IconWanted>& wanted,
                                               const IconFiles& files, int64_t wantedSize,
                                               IconlessFiles* iconless = nullptr);

// The names the icon theme may know the bookmark's browser by (its desktop files' names, in the
// table's order); none for a bookmark of no browser store.
std::vector<std::u16string> browserIconNames(const BookmarkSource* source);

}  // namespace wendrel
