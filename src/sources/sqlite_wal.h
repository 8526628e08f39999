#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_bytes.h"

namespace wendrel {

// What a WAL file holds up to its last commit, found as SQLite recovers it from the file alone
// (without its WAL index): frames count while their salts match the header's and their running
// checksums hold, and the last commit frame among them ends what is committed.
struct WalCommit {
    uint32_t pageSize = 0;
    uint32_t databasePages = 0;  // the database's size in pages after that commit
    size_t frameCount = 0;       // the frames up to and including the last commit frame
};

// The WAL's last commit; an empty optional when the WAL holds no committed frame (too short, a
// foreign or damaged header, no valid commit frame yet).
std::optional<WalCommit> lastWalCommit(std::string_view wal);

// The database as a reader sees it: the file's bytes with the pages of the WAL's committed
// frames laid over them, cut or grown to the committed size, and marked as a database with a
// rollback journal, so that it opens without its WAL. An empty optional when the WAL claims a
// database larger than the file and the WAL together could hold. Throws std::bad_alloc.
std::optional<platform::FileBytes> databaseImage(platform::FileBytes file, std::string_view wal);

}  // namespace wendrel
