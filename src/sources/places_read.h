#pragma once

#include <chrono>

namespace wendrel {

// How a read of a store ended.
enum class PlacesRead {
    Whole,         // every bookmark was handed out, from one consistent view of the store
    CannotOpen,    // missing, no plain file, or unreadable
    Damaged,       // not a database SQLite can read
    Foreign,       // a database, but not Firefox's places: its tables are not the expected ones
    Busy,          // a writer kept changing it, and no consistent view was had in time
    BeyondBounds,  // it would take longer, or more memory, than a store may
    OutOfMemory,   // memory ran out on the way
};

using StoreClock = std::chrono::steady_clock;

}  // namespace wendrel
