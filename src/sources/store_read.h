#pragma once

#include <chrono>

namespace wendrel {

// How a read of a browser's SQLite store ended.
enum class StoreRead {
    Whole,         // the read ran to its end on one consistent view of the store
    CannotOpen,    // missing, no plain file, or unreadable
    Damaged,       // not a database SQLite can read
    Foreign,       // a database, but its tables are not the browser's
    Busy,          // a writer kept changing it, and no consistent view was had in time
    BeyondBounds,  // it would take longer, or more memory, than the bounds allow
    OutOfMemory,   // memory ran out on the way
};

using StoreClock = std::chrono::steady_clock;

}  // namespace wendrel
