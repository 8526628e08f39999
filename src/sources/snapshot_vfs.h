#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "sources/pages_read.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"

namespace wendrel {

// What a snapshot connection reads: the bytes of a database, from its open file or from memory,
// with the committed pages of its WAL laid over it, each read from the WAL where its last
// committed frame stands.
struct DatabaseSnapshot {
    StoreBytes database;
    const WalIndex* wal = nullptr;  // null, or without a commit, when the WAL adds nothing
    StoreBytes walBytes;
    // When given, the pages (of pageSize bytes) read from the database itself, beneath the WAL,
    // are gathered here, each with a hash of its bytes when it was read whole (0 until then), so
    // that a writer that changed them during the read can be told.
    PagesRead* pagesReadFromDatabase = nullptr;
    uint32_t pageSize = 0;
};

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Opens the snapshot read-only through a file layer of the program's own, which takes no lock,
// opens no file of its own (no journal, no WAL, no -shm), writes nothing, and reads only the
// pages a query asks for, each from the WAL where it holds the page. The snapshot and what it
// names must outlive the connection. A null connection when it cannot be opened.
Connection openSnapshot(const DatabaseSnapshot& snapshot);

}  // namespace wendrel
