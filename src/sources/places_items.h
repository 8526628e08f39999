#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sources/places_match_tests.h"
#include "sources/places_read.h"
#include "sources/snapshot_vfs.h"

namespace wendrel {

// One row of moz_bookmarks as the folder walk takes it.
struct PlacesItem {
    int64_t parent = 0;
    int64_t position = 0;
    int64_t id = 0;
    int type = 0;
    bool hasPlace = false;
    bool root = false;
    std::string title;    // kept for bookmarks and folders
    std::string address;  // kept for bookmarks only
};

// The children of one folder: a range of the items, and the next one to visit.
struct FolderChildren {
    size_t next = 0;
    size_t end = 0;
};

// Every item of moz_bookmarks that can add to the walk, with its place's address, grouped by
// parent in the order of its folder (position, then id), and the bytes they hold, all within
// kMaxHeldBytes, as the scan's tests let them through. A large table is read in ranges of ids, each
// on a thread and connection of its own to the snapshot, whose pages read join the snapshot's.
PlacesRead readPlacesItems(sqlite3* connection, const DatabaseSnapshot& snapshot,
                           const StoreClock::time_point& deadline, const ScanTests& scan,
                           std::vector<PlacesItem>& items, size_t& heldBytes);

}  // namespace wendrel
