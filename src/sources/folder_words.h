#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <vector>

#include "sources/places_match_tests.h"
#include "sources/places_read.h"
#include "sources/places_schema.h"

namespace wendrel {

// The ids of the rows that stand for each root, by kRootGuids, in the order the walk takes them.
using RootIds = std::array<std::vector<int64_t>, kRootGuids.size()>;

// Reads the folders of moz_bookmarks before their bookmarks and gives scan.folders each one's
// words, from its path as the walk will name it, and the roots' words from their names. Where
// they cannot be told (the folder test gives none, the paths pass the bound) the folders stay
// unknown and every bookmark is read; Whole, or the fault met on the way.
PlacesRead readFolderWords(sqlite3* connection, const RootIds& roots, ScanTests& scan);

}  // namespace wendrel
