#pragma once

#include <functional>
#include <string_view>

#include "sources/snapshot_vfs.h"
#include "sources/store_read.h"

namespace wendrel {

// The work of one try on a view of the store. It may run again on a fresh view: it begins
// afresh each time, and what it found counts only once readInTries gives Whole.
using ViewRead = std::function<StoreRead(const DatabaseSnapshot& view)>;

// Runs the read on one consistent view of the SQLite store at the path (the program's path
// text), database and WAL, while its browser runs and holds it: through the program's own file
// layer, which takes no lock and creates, writes and keeps nothing. A try that a writer may have
// mixed with another state of the store is thrown away and made again until the deadline: in
// place first, then, once tries have been thrown away or taken long, from a copy of the store in
// memory where it fits, which a writer can spoil only while it is being taken.
StoreRead readInTries(std::u16string_view path, const StoreClock::time_point& deadline,
                      const ViewRead& read);

}  // namespace wendrel
