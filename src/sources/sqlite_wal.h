#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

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

// The pages the WAL's committed frames hold, each as its last committed frame gives it, pointing
// into the WAL's bytes: laid over the database file's pages, they are the database a reader sees,
// databasePages long.
struct WalOverlay {
    uint32_t pageSize = 0;
    uint32_t databasePages = 0;
    std::unordered_map<uint32_t, const char*> pages;  // by page number, the first being 1
};

// The WAL's committed pages; an empty optional when it holds no committed frame.
std::optional<WalOverlay> walOverlay(std::string_view wal);

}  // namespace wendrel
