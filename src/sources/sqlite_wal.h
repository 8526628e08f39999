#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sources/sqlite_headers.h"
#include "sources/store_bytes.h"

namespace wendrel {

// SQLite's running checksum of a WAL, as it stands after some frame.
struct WalChecksum {
    bool bigEndianWords = false;
    uint32_t first = 0;
    uint32_t second = 0;
};

// What a WAL file holds up to its last commit, found as SQLite recovers it from the file alone
// (without its WAL index): frames count while their salts match the header's and their running
// checksums hold, and the last commit frame among them ends what is committed. The frames are
// only looked at, never kept: each page is found again in the file by its frame.
struct WalIndex {
    std::string header;  // the header's bytes as they were read; empty when there was none
    uint32_t pageSize = 0;
    uint32_t databasePages = 0;  // the database's size in pages after the last commit
    uint64_t frameCount = 0;     // the frames up to and including the last commit frame
    WalChecksum checksum;        // as it stands after the last commit frame
    std::unordered_map<uint32_t, uint64_t> lastFrameOf;  // by page number (1 first): frame index

    bool hasCommit() const { return frameCount != 0; }
    // Where the page's bytes of frame i begin in the file.
    uint64_t pageOffset(uint64_t frame) const {
        return kWalHeaderSize + frame * (kWalFrameHeaderSize + pageSize) + kWalFrameHeaderSize;
    }
};

// How much of a WAL is looked at: a WAL with more frames than fit in this many bytes is one the
// program does not read. Firefox checkpoints its WAL at a few megabytes; a writer that does not
// checkpoint grows it by its whole transactions, each page in a frame of its own.
inline constexpr uint64_t kMaxWalBytes = uint64_t{512} << 20;

enum class WalScan {
    Indexed,     // the index holds what is committed, maybe nothing
    TooLarge,    // more committed frames than kMaxWalBytes holds
    ReadFailed,  // the file could not be read
};

// Indexes the committed frames of the WAL whose bytes are given; an index without a commit when
// the WAL is too short, has a foreign or damaged header, or holds no valid commit frame yet.
WalScan indexWal(const StoreBytes& wal, WalIndex& index);

// The pages that frames committed since the index was taken write, with the smallest size in
// pages a commit since gave the database (UINT32_MAX when neither the index nor a commit since
// gave one); an empty optional when the WAL began anew since or while its frames were read (its
// header is no longer the one indexed), or cannot be read or looked at within its bound.
struct WalGrowth {
    std::unordered_set<uint32_t> pages;
    uint32_t smallestDatabasePages = 0;
};
std::optional<WalGrowth> walGrowthSince(const StoreBytes& wal, const WalIndex& index);

}  // namespace wendrel
