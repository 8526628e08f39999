#include "sources/sqlite_wal.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "bookmarks/joined_threads.h"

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

// The running checksum is affine in its state: over n word pairs it takes the state s to
// M^n s plus what the words sum to from zero, M = [[1, 1], [1, 2]]. So each frame is summed on
// its own, on any thread, and the sums are chained in order after.
struct ChecksumStep {
    uint32_t a = 1, b = 0, c = 0, d = 1;  // the matrix [[a, b], [c, d]]

    ChecksumStep then(const ChecksumStep& o) const {
        return {o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c, o.c * b + o.d * d};
    }
    void apply(WalChecksum& state, const WalChecksum& added) const {
        const uint32_t first = a * state.first + b * state.second + added.first;
        state.second = c * state.first + d * state.second + added.second;
        state.first = first;
    }
};

ChecksumStep stepOverPairs(uint64_t pairs) {
    ChecksumStep result;
    for (ChecksumStep square{1, 1, 1, 2}; pairs != 0; pairs >>= 1, square = square.then(square)) {
        if ((pairs & 1) != 0) {
            result = result.then(square);
        }
    }
    return result;
}

// What one frame holds, looked at alone.
struct FrameLook {
    uint32_t page = 0;
    uint32_t pagesAfterCommit = 0;
    bool saltsMatch = false;
    WalChecksum sum;                    // of its header's first 8 bytes and its page, from zero
    unsigned char storedBytes[8] = {};  // the checksum the frame holds
};

// A page is summed in this many lanes side by side, each from zero, and the lanes chained after:
// one running sum waits on each add, four keep the processor busy.
constexpr size_t kLanes = 4;

template <bool BigEndianWords>
uint32_t wordAt(const unsigned char* at) {
    uint32_t word = 0;
    std::memcpy(&word, at, 4);
    if constexpr (BigEndianWords == (std::endian::native == std::endian::little)) {
        word = __builtin_bswap32(word);
    }
    return word;
}

template <bool BigEndianWords>
void sumLanes(const unsigned char* page, size_t pairsPerLane, WalChecksum (&lanes)[kLanes]) {
    const size_t laneBytes = pairsPerLane * 8;
    for (size_t at = 0; at < laneBytes; at += 8) {
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const unsigned char* words = page + lane * laneBytes + at;
            lanes[lane].first += wordAt<BigEndianWords>(words) + lanes[lane].second;
            lanes[lane].second += wordAt<BigEndianWords>(words + 4) + lanes[lane].first;
        }
    }
}

// The checksum of a frame's first 8 bytes and its page, from zero.
WalChecksum frameSum(const unsigned char* frame, uint32_t pageSize, bool bigEndianWords,
                     const ChecksumStep& perLane) {
    WalChecksum sum{bigEndianWords};
    addToChecksum(sum, frame, 8);
    WalChecksum lanes[kLanes] = {};
    const unsigned char* page = frame + kWalFrameHeaderSize;
    if (bigEndianWords) {
        sumLanes<true>(page, pageSize / 8 / kLanes, lanes);
    } else {
        sumLanes<false>(page, pageSize / 8 / kLanes, lanes);
    }
    for (const WalChecksum& lane : lanes) {
        perLane.apply(sum, lane);
    }
    return sum;
}

// Frames are read in batches of about this many bytes, and a window of frames is looked at on
// several threads when it holds at least this many bytes a thread. The first window is small,
// so that a WAL that ends early (or runs on as a sparse file) costs little; the others large.
constexpr size_t kBatchBytes = size_t{256} << 10;
constexpr size_t kBytesPerThread = size_t{2} << 20;
constexpr size_t kFirstWindowBytes = size_t{2} << 20;
constexpr size_t kWindowBytes = size_t{64} << 20;
constexpr size_t kMostThreads = 8;

// Looks at frames [from, from + count) into looks; `whole` is how many of them the file holds
// whole (fewer at its end), or none with failed set when it could not be read.
struct FramesLooked {
    size_t whole = 0;
    bool failed = false;
};
FramesLooked lookAtFrames(const StoreBytes& wal, const std::string& header, uint32_t pageSize,
                          bool bigEndianWords, uint64_t from, size_t count, FrameLook* looks) {
    const size_t frameSize = kWalFrameHeaderSize + pageSize;
    const size_t perBatch = std::max<size_t>(1, kBatchBytes / frameSize);
    const ChecksumStep perLane = stepOverPairs(pageSize / 8 / kLanes);
    std::vector<unsigned char> batch(std::min(count, perBatch) * frameSize);
    FramesLooked looked;
    for (size_t done = 0; done < count;) {
        const size_t frames = std::min(count - done, perBatch);
        const std::optional<size_t> got =
            wal.read(kWalHeaderSize + (from + done) * frameSize,
                     reinterpret_cast<char*>(batch.data()), frames * frameSize);
        if (!got) {
            looked.failed = true;
            return looked;
        }
        const size_t whole = *got / frameSize;
        for (size_t i = 0; i < whole; ++i) {
            const unsigned char* frame = batch.data() + i * frameSize;
            FrameLook& look = looks[done + i];
            look.page = bigEndian32(frame);
            look.pagesAfterCommit = bigEndian32(frame + 4);
            look.saltsMatch =
                std::memcmp(frame + kFrameSaltsAt, header.data() + kWalSaltsAt, 8) == 0;
            look.sum = frameSum(frame, pageSize, bigEndianWords, perLane);
            std::memcpy(look.storedBytes, frame + 16, 8);
        }
        looked.whole = done + whole;
        if (whole < frames) {
            return looked;
        }
        done += frames;
    }
    return looked;
}

// Reads the frames of the header's generation from frame `from` on, the running checksum as
// it stood before it, and hands over each commit as its commit frame is met. Ends at the first
// frame that is missing, torn, of another generation or damaged. The frames of a window are
// looked at on several threads, then taken in order.
template <typename OnCommit>
WalScan scanFrames(const StoreBytes& wal, const std::string& header, uint32_t pageSize,
                   WalChecksum running, uint64_t from, OnCommit&& onCommit) {
    const size_t frameSize = kWalFrameHeaderSize + pageSize;
    const uint64_t maxFrames = kMaxWalBytes / frameSize;
    const ChecksumStep perFrame = stepOverPairs((8 + uint64_t{pageSize}) / 8);
    std::vector<std::pair<uint32_t, uint64_t>> pending;
    std::vector<FrameLook> looks;
    size_t windowBytes = kFirstWindowBytes;
    for (uint64_t i = from;; windowBytes = kWindowBytes) {
        // At most one frame past the bound is looked at, to tell whether the WAL goes on.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(
            std::max<size_t>(1, windowBytes / frameSize), maxFrames + 1 - std::min(i, maxFrames)));
        looks.assign(count, FrameLook{});
        const size_t parts =
            partsWorth(count, std::max<size_t>(1, kBytesPerThread / frameSize), kMostThreads);
        std::vector<FramesLooked> looked(parts);
        runOverRanges(count, parts, [&](size_t part, size_t first, size_t last) {
            looked[part] = lookAtFrames(wal, header, pageSize, running.bigEndianWords, i + first,
                                        last - first, looks.data() + first);
        });
        size_t whole = 0;
        for (size_t part = 0; part < parts; ++part) {
            const size_t first = count * part / parts;
            if (looked[part].failed) {
                return WalScan::ReadFailed;
            }
            whole = first + looked[part].whole;
            if (whole < count * (part + 1) / parts) {
                break;
            }
        }
        for (size_t k = 0; k < whole; ++k, ++i) {
            const FrameLook& look = looks[k];
            // Frames left from before the WAL last began anew carry the old salts.
            if (look.page == 0 || !look.saltsMatch) {
                return WalScan::Indexed;
            }
            perFrame.apply(running, look.sum);
            if (!checksumMatches(running, look.storedBytes)) {
                return WalScan::Indexed;
            }
            // A frame past the bound may belong to a commit still to come: the WAL is too large
            // to be known whole.
            if (i >= maxFrames) {
                return WalScan::TooLarge;
            }
            pending.emplace_back(look.page, i);
            if (look.pagesAfterCommit != 0) {
                onCommit(Commit{pending, look.pagesAfterCommit, i + 1, running});
                pending.clear();
            }
        }
        if (whole < count) {
            return WalScan::Indexed;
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
