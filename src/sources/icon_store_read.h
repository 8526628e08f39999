#pragma once

#include <chrono>
#include <functional>
#include <string_view>

// SQLite's connection, declared so that this header's users need not see SQLite's own.
struct sqlite3;

namespace wendrel {

// How a read of a browser's icon store ended.
enum class IconRead {
    Whole,         // the query ran to its end on one consistent view of the store
    CannotOpen,    // missing, no plain file, or unreadable
    Damaged,       // not a database SQLite can read
    Foreign,       // a database, but its tables are not the browser's icon tables
    Busy,          // a writer kept changing it, and no consistent view was had in time
    BeyondBounds,  // it would take longer, or more memory, than the bounds allow
    OutOfMemory,   // memory ran out on the way
};

// One query over a view of the store, on a connection that is read-only, distrusts the file's
// schema and is interrupted at the deadline. It may run more than once, each time on a fresh
// view: it must begin each run afresh, and what it found counts only once the read is Whole.
using IconStoreQuery = std::function<IconRead(sqlite3* connection)>;

// Runs the query on one consistent view of the SQLite database at the path (the program's path
// text) with the committed frames of its WAL, while the browser runs and holds it: through the
// program's own file layer, which takes no lock and creates, writes and keeps nothing, the files
// closed before this returns. A run during which a writer may have changed the pages it read is
// thrown away and made again, first in place, then on a copy in memory, until the deadline. No
// field or row read may be longer than maxValueBytes.
IconRead readIconStore(std::u16string_view path, std::chrono::steady_clock::time_point deadline,
                       int maxValueBytes, const IconStoreQuery& query);

// What an SQLite failure code means for the read.
IconRead iconReadFault(int code);

}  // namespace wendrel
