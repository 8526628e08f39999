#pragma once

#include "sources/held_links.h"
#include "sources/places_match_tests.h"
#include "sources/places_read.h"
#include "sources/snapshot_vfs.h"

namespace wendrel {

// The snapshot's bookmarks in the order of an HTML export (the menu, toolbar, other and mobile
// roots, each folder depth first by position, then id), held in links, read through a
// connection of its own that is closed before this returns; the schema is checked first.
PlacesRead readSnapshot(const DatabaseSnapshot& snapshot, const StoreClock::time_point& deadline,
                        HeldLinks& links, const BookmarkTests& tests = {});

}  // namespace wendrel
