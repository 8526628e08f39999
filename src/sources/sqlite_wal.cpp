#include "sources/sqlite_wal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace wendrel {

namespace {

constexpr uint32_t kMagicLittleEndian = 0x377f0682;
constexpr uint32_t kMagicBigEndian = 0x377f0683;
constexpr uint32_t kWalVersion = 3007000;

uint32_t littleEndian32(const unsigned char* at) {
    return uint32_t{at[3]} << 24 | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
}

// SQLite's running checksum over pairs of 32-bit words, in the byte order the magic names.
void addToChecksum(WalChecksum& checksum, const unsigned char* data, size_t size) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const bool big = checksum.bigEndianWords;
        const uint32_t a = big ? bigEndian32(data + i) : littleEndian32(data + i);
        const uint32_t b = big ? bigEndian32(data + i + 4) : littleEndian32(data + i + 4);
        checksum.first += a + checksum.second;
        checksum.second += b + checksum.first;
    }
}

bool checksumMatches(const WalChecksum& checksum, const unsigned char* stored) {
    return bigEndian32(stored) == checksum.first && bigEndian32(stored + 4) == checksum.second;
}

bool isPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The header's bytes as the file holds them now: empty when the file is shorter than a header.
std::optional<std::string> readHeader(const StoreBytes& wal) {
    std::optional<std::string> header = walHeaderAt(wal);
    if (header && header->size() < kWalHeaderSize) {
        header->clear();
    }
    return header;
}

// Takes a valid header's page size and starts the running checksum; false for a header that
// is foreign or damaged.
bool startFromHeader(const std::string& header, WalIndex& index) {
    if (header.size() != kWalHeaderSize) {
        return false;
    }
    const unsigned char* bytes = bytesOf(header);
    const uint32_t magic = bigEndian32(bytes);
    const uint32_t pageSize = bigEndian32(bytes + kWalPageSizeAt);
    if ((magic != kMagicLittleEndian && magic != kMagicBigEndian) ||
        bigEndian32(bytes + 4) != kWalVersion || !isPageSize(pageSize)) {
        return false;
    }
    WalChecksum checksum{magic == kMagicBigEndian};
    addToChecksum(checksum, bytes, 24);
    if (!checksumMatches(checksum, bytes + 24)) {
        return false;
    }
    index.pageSize = pageSize;
    index.checksum = checksum;
    return true;
}

// One commit met by a scan: its frames by page, and what it leaves behind.
struct Commit {
    const std::vector<std::pair<uint32_t, uint64_t>>& frames;  // page, frame index
    uint32_t databasePages;
    uint64_t frameCount;
    WalChecksum checksum;
};

// Reads the frames of the header's generation from frame `from` on, the running checksum as
// it stood before it, one frame at a time, and hands over each commit as its commit frame is
// met. Ends at the first frame that is missing, torn, of another generation or damaged.
template <typename OnCommit>
WalScan scanFrames(const StoreBytes& wal, const std::string& header, uint32_t pageSize,
                   WalChecksum running, uint64_t from, OnCommit&& onCommit) {
    const size_t frameSize = kWalFrameHeaderSize + pageSize;
    const uint64_t maxFrames = kMaxWalBytes / frameSize;
    std::vector<unsigned char> frame(frameSize);
    std::vector<std::pair<uint32_t, uint64_t>> pending;
    for (uint64_t i = from;; ++i) {
        const uint64_t at = kWalHeaderSize + i * frameSize;
        const std::optional<size_t> got =
            wal.read(at, reinterpret_cast<char*>(frame.data()), frameSize);
        if (!got) {
            return WalScan::ReadFailed;
        }
        if (*got < frameSize) {
            return WalScan::Indexed;
        }
        const uint32_t page = bigEndian32(frame.data());
        // Frames left from before the WAL last began anew carry the old salts.
        if (page == 0 ||
            std::memcmp(frame.data() + kFrameSaltsAt, header.data() + kWalSaltsAt, 8) != 0) {
            return WalScan::Indexed;
        }
        addToChecksum(running, frame.data(), 8);
        addToChecksum(running, frame.data() + kWalFrameHeaderSize, pageSize);
        if (!checksumMatches(running, frame.data() + 16)) {
            return WalScan::Indexed;
        }
        // A frame past the bound may belong to a commit still to come: the WAL is too large to
        // be known whole.
        if (i >= maxFrames) {
            return WalScan::TooLarge;
        }
        pending.emplace_back(page, i);
        if (const uint32_t pagesAfterCommit = bigEndian32(frame.data() + 4);
            pagesAfterCommit != 0) {
            onCommit(Commit{pending, pagesAfterCommit, i + 1, running});
            pending.clear();
        }
    }
}

}  // namespace

WalScan indexWal(const StoreBytes& wal, WalIndex& index) {
    index = WalIndex{};
    std::optional<std::string> header = readHeader(wal);
    if (!header) {
        return WalScan::ReadFailed;
    }
    index.header = std::move(*header);
    if (!startFromHeader(index.header, index)) {
        return WalScan::Indexed;
    }
    // In WAL order, so the last committed frame of each page is the one that stays.
    return scanFrames(wal, index.header, index.pageSize, index.checksum, 0,
                      [&](const Commit& commit) {
                          for (const auto& [page, frame] : commit.frames) {
                              index.lastFrameOf[page] = frame;
                          }
                          index.databasePages = commit.databasePages;
                          index.frameCount = commit.frameCount;
                          index.checksum = commit.checksum;
                      });
}

std::optional<WalGrowth> walGrowthSince(const StoreBytes& wal, const WalIndex& index) {
    const std::optional<std::string> header = readHeader(wal);
    if (!header || *header != index.header) {
        return std::nullopt;
    }
    WalGrowth growth;
    growth.smallestDatabasePages = index.hasCommit() ? index.databasePages : UINT32_MAX;
    WalIndex start;
    if (!startFromHeader(*header, start)) {
        return growth;  // still no WAL that SQLite would read
    }
    const WalChecksum running = index.hasCommit() ? index.checksum : start.checksum;
    const WalScan scan = scanFrames(
        wal, *header, start.pageSize, running, index.frameCount, [&](const Commit& commit) {
            for (const auto& frame : commit.frames) {
                growth.pages.insert(frame.first);
            }
            growth.smallestDatabasePages =
                std::min(growth.smallestDatabasePages, commit.databasePages);
        });
    if (scan != WalScan::Indexed) {
        return std::nullopt;
    }
    // A WAL begins anew with its header, before any frame: the same header once more means no
    // frame looked at was written over by the next generation while the frames were read.
    const std::optional<std::string> after = readHeader(wal);
    if (!after || *after != index.header) {
        return std::nullopt;
    }
    return growth;
}

}  // namespace wendrel
