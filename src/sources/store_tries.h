#pragma once

#include <string_view>

#include "sources/places_match_tests.h"
#include "sources/places_read.h"
#include "sources/store_format.h"

namespace wendrel {

// Reads the store at the path, database and WAL, and hands the visitor its bookmarks once one
// try has read them all from one consistent view. A try that a writer may have mixed with
// another state of the store is thrown away and made again until the deadline: in place first,
// then, once tries have been thrown away or taken long, from a copy of the store in memory
// where it fits, which a writer can spoil only while it is being taken.
PlacesRead readInTries(std::u16string_view path, const StoreClock::time_point& deadline,
                       const BookmarkTests& tests, const StoreLinkVisitor& visitor);

}  // namespace wendrel
