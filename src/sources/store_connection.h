#pragma once

#include <sqlite3.h>

#include "sources/snapshot_vfs.h"
#include "sources/store_read.h"

namespace wendrel {

// How many steps of SQLite's machine run between two looks at the clock.
inline constexpr int kStepsBetweenLooks = 1000;
// The longest text or blob a field may hold where the reader asks no other bound; Firefox keeps
// addresses and titles far shorter.
inline constexpr int kMaxFieldBytes = 1 << 20;

// Whether the store's tables are the browser's and read without running code of the file's:
// Whole, Foreign, or the fault met on the way.
using SchemaCheck = StoreRead (*)(sqlite3* connection);

// A connection to the snapshot for reading an outside program's store, which is not trusted: no
// views, no triggers, no functions with side effects from its schema, no way to change it, no
// field longer than maxFieldBytes, no statement past the deadline (which must outlive it), and
// sorting in memory only. Null, with the fault, when it cannot be had.
Connection openDistrusted(const DatabaseSnapshot& snapshot, const StoreClock::time_point& deadline,
                          StoreRead& fault, int maxFieldBytes = kMaxFieldBytes);

// The same, once the check found the schema sound, in one read transaction: the page cache is
// kept from one query to the next without SQLite looking at the file's header again for each.
Connection openChecked(const DatabaseSnapshot& snapshot, const StoreClock::time_point& deadline,
                       SchemaCheck check, StoreRead& fault, int maxFieldBytes = kMaxFieldBytes);

}  // namespace wendrel
