#pragma once

#include "sources/places_read.h"
#include "sources/snapshot_vfs.h"

namespace wendrel {

// How many steps of SQLite's machine run between two looks at the clock.
inline constexpr int kStepsBetweenLooks = 1000;

// A connection to the snapshot for reading an outside program's store, which is not trusted: no
// views, no triggers, no functions with side effects from its schema, no way to change it, no
// field longer than a bound, no statement past the deadline (which must outlive it), and sorting
// in memory only. Null, with the fault, when it cannot be had.
Connection openDistrusted(const DatabaseSnapshot& snapshot, const StoreClock::time_point& deadline,
                          PlacesRead& fault);

}  // namespace wendrel
