#include "sources/store_state.h"

#include <array>

#include "bookmarks/file_reading.h"
#include "sources/sqlite_headers.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"

namespace wendrel {

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// Up to size first bytes of the file; an empty optional when it cannot be opened or read.
std::optional<std::string> firstBytes(std::u16string_view path, size_t size) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    size_t got = 0;
    while (got < size) {
        const std::optional<size_t> read = file.readSome(bytes.data() + got, size - got);
        if (!read) {
            return std::nullopt;
        }
        if (*read == 0) {
            break;
        }
        got += *read;
    }
    bytes.resize(got);
    return bytes;
}

// A checkpoint rewrites a database that has a WAL without a change of what they hold together:
// its times are left out, its header and size tell. Not so the WAL's: once begun anew, its
// commits overwrite the frames of the old log within its size, its header unchanged.
platform::FileIdentity withoutTimes(platform::FileIdentity stamp) {
    stamp.modified = 0;
    stamp.changed = 0;
    return stamp;
}

bool opensWithWalHeader(const std::string& header) {
    if (header.size() < kDatabaseHeaderSize) {
        return false;
    }
    DatabaseHeader bytes{};
    std::copy(header.begin(), header.begin() + kDatabaseHeaderSize, bytes.begin());
    return opensWithWal(bytes);
}

bool frameBearsSalts(const StoreBytes& wal, uint64_t at, std::string_view salts) {
    char frameSalts[8];
    return wal.readExactly(at + kFrameSaltsAt, frameSalts, sizeof frameSalts) &&
           std::string_view(frameSalts, sizeof frameSalts) == salts;
}

// The frames from the first that bear the header's salts, counted from the hint while the frame
// before it still bears them (a WAL begun anew shows in its header): a read or two a search.
// Zero when the header is short or names no page size SQLite writes.
uint64_t framesOfHeader(const StoreBytes& wal, const std::string& header, uint64_t hint) {
    if (header.size() < kWalHeaderSize) {
        return 0;
    }
    const uint32_t pageSize =
        bigEndian32(reinterpret_cast<const unsigned char*>(header.data()) + kWalPageSizeAt);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return 0;
    }
    const std::string_view salts = std::string_view(header).substr(kWalSaltsAt, 8);
    const uint64_t frameSize = kWalFrameHeaderSize + pageSize;
    const auto frameAt = [&](uint64_t frame) { return kWalHeaderSize + frame * frameSize; };
    uint64_t frames = hint > 0 && frameBearsSalts(wal, frameAt(hint - 1), salts) ? hint : 0;
    // The reader looks at no frame beyond that bound.
    while (frameAt(frames + 1) <= kWalHeaderSize + kMaxWalBytes &&
           frameBearsSalts(wal, frameAt(frames), salts)) {
        ++frames;
    }
    return frames;
}

std::optional<StoreState> databaseState(std::u16string_view path, platform::FileIdentity stamp,
                                        uint64_t walFramesHint) {
    StoreState state;
    state.database = true;
    std::optional<std::string> header = firstBytes(path, kDatabaseHeaderSize);
    if (!header) {
        return std::nullopt;
    }
    state.header = std::move(*header);
    state.file = opensWithWalHeader(state.header) ? withoutTimes(stamp) : stamp;
    const std::u16string walPath = std::u16string(path) + u"-wal";
    if (const std::optional<platform::FileIdentity> wal = platform::fileIdentity(walPath)) {
        state.wal = *wal;
        platform::InputFile file;
        if (!fnOpenForInput(walPath, file)) {
            return std::nullopt;
        }
        const StoreBytes bytes(file);
        std::optional<std::string> walHeader = walHeaderAt(bytes);
        if (!walHeader) {
            return std::nullopt;
        }
        state.walHeader = std::move(*walHeader);
        state.walFrames = framesOfHeader(bytes, state.walHeader, walFramesHint);
    }
    return state;
}

}  // namespace

std::optional<StoreState> storeStateOf(std::u16string_view path) {
    const std::optional<platform::FileIdentity> stamp = platform::fileIdentity(path);
    if (!stamp) {
        return std::nullopt;
    }
    const std::optional<std::string> first = firstBytes(path, kSqliteMagic.size());
    if (first && *first == kSqliteMagic) {
        return databaseState(path, *stamp, 0);
    }
    return StoreState{*stamp};
}

std::optional<StoreState> storeStateLike(const StoreState& kept, std::u16string_view path) {
    if (kept.database) {
        const std::optional<platform::FileIdentity> stamp = platform::fileIdentity(path);
        return stamp ? databaseState(path, *stamp, kept.walFrames) : std::nullopt;
    }
    const std::optional<platform::FileIdentity> stamp = platform::fileIdentity(path);
    return stamp ? std::optional<StoreState>(StoreState{*stamp}) : std::nullopt;
}

}  // namespace wendrel
