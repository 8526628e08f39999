#include "sources/sqlite_wal.h"

#include <cstring>

namespace wendrel {

namespace {

constexpr size_t kWalHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagicLittleEndian = 0x377f0682;
constexpr uint32_t kMagicBigEndian = 0x377f0683;
constexpr uint32_t kWalVersion = 3007000;

uint32_t bigEndian32(const unsigned char* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

uint32_t littleEndian32(const unsigned char* at) {
    return uint32_t{at[3]} << 24 | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
}

// SQLite's running checksum over pairs of 32-bit words, in the byte order the magic names.
struct Checksum {
    bool bigEndianWords;
    uint32_t first = 0;
    uint32_t second = 0;

    void add(const unsigned char* data, size_t size) {
        for (size_t i = 0; i + 8 <= size; i += 8) {
            const uint32_t a = bigEndianWords ? bigEndian32(data + i) : littleEndian32(data + i);
            const uint32_t b =
                bigEndianWords ? bigEndian32(data + i + 4) : littleEndian32(data + i + 4);
            first += a + second;
            second += b + first;
        }
    }

    bool matches(const unsigned char* stored) const {
        return bigEndian32(stored) == first && bigEndian32(stored + 4) == second;
    }
};

bool isPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

std::optional<WalCommit> lastWalCommit(std::string_view wal) {
    if (wal.size() < kWalHeaderSize) {
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(wal.data());
    const uint32_t magic = bigEndian32(header);
    WalCommit commit;
    commit.pageSize = bigEndian32(header + 8);
    if ((magic != kMagicLittleEndian && magic != kMagicBigEndian) ||
        bigEndian32(header + 4) != kWalVersion || !isPageSize(commit.pageSize)) {
        return std::nullopt;
    }
    Checksum checksum{magic == kMagicBigEndian};
    checksum.add(header, 24);
    if (!checksum.matches(header + 24)) {
        return std::nullopt;
    }
    const size_t frameSize = kFrameHeaderSize + commit.pageSize;
    size_t frames = 0;
    for (size_t at = kWalHeaderSize; wal.size() - at >= frameSize; at += frameSize) {
        const auto* frame = header + at;
        // Frames left from before the WAL last began anew carry the old salts.
        if (bigEndian32(frame) == 0 || std::memcmp(frame + 8, header + 16, 8) != 0) {
            break;
        }
        checksum.add(frame, 8);
        checksum.add(frame + kFrameHeaderSize, commit.pageSize);
        if (!checksum.matches(frame + 16)) {
            break;
        }
        ++frames;
        if (const uint32_t pagesAfterCommit = bigEndian32(frame + 4); pagesAfterCommit != 0) {
            commit.databasePages = pagesAfterCommit;
            commit.frameCount = frames;
        }
    }
    if (commit.frameCount == 0) {
        return std::nullopt;
    }
    return commit;
}

std::optional<WalOverlay> walOverlay(std::string_view wal) {
    const std::optional<WalCommit> commit = lastWalCommit(wal);
    if (!commit) {
        return std::nullopt;
    }
    WalOverlay overlay;
    overlay.pageSize = commit->pageSize;
    overlay.databasePages = commit->databasePages;
    const size_t frameSize = kFrameHeaderSize + commit->pageSize;
    const char* frames = wal.data() + kWalHeaderSize;
    // In WAL order, so the last committed frame of each page is the one that stays.
    for (size_t i = 0; i < commit->frameCount; ++i) {
        const char* frame = frames + i * frameSize;
        const uint32_t page = bigEndian32(reinterpret_cast<const unsigned char*>(frame));
        if (page <= commit->databasePages) {
            overlay.pages[page] = frame + kFrameHeaderSize;
        }
    }
    return overlay;
}

}  // namespace wendrel
