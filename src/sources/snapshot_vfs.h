#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "sources/sqlite_wal.h"

namespace wendrel {

// What a snapshot connection reads: the database file at a path, or the bytes of one already in
// memory, with the committed pages of its WAL laid over it.
struct DatabaseSnapshot {
    std::u16string path;     // the program's path text of the database, when it is a file
    std::string_view bytes;  // the database's bytes, when there is no path
    const WalOverlay* wal = nullptr;
};

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Opens the snapshot read-only through a file layer of the program's own, which takes no lock,
// opens no journal, no WAL and no -shm, writes nothing, and reads of the file only the pages
// a query asks for, each from the WAL where it holds the page. The file stays open until the
// connection closes. A null connection when it cannot be opened.
Connection openSnapshot(const DatabaseSnapshot& snapshot);

}  // namespace wendrel
