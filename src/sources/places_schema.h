#pragma once

#include <sqlite3.h>

#include <array>
#include <string_view>

#include "sources/places_read.h"

namespace wendrel {

// The roots an HTML export lists, in its order; tags are left out.
inline constexpr std::array<const char*, 4> kRootGuids = {"menu________", "toolbar_____",
                                                          "unfiled_____", "mobile______"};
// The roots by kRootGuids, named as Firefox shows them.
inline constexpr std::array<std::string_view, kRootGuids.size()> kRootNames = {
    "Bookmarks Menu", "Bookmarks Toolbar", "Other Bookmarks", "Mobile Bookmarks"};
// The types of moz_bookmarks' items that the walk reads.
inline constexpr int kBookmarkType = 1;
inline constexpr int kFolderType = 2;

bool isRootGuid(std::string_view guid);

// Whether moz_bookmarks and moz_places are tables whose reads run no code of the file's: plain
// tables with a rowid that their id column names, every column stored as written, and the
// columns read of the affinity Firefox gives them. Whole, Foreign, or the damage met on the way.
PlacesRead checkSchema(sqlite3* connection);

}  // namespace wendrel
