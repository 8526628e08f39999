#include "sources/store_state.h"

#include <array>

#include "bookmarks/file_reading.h"
#include "sources/sqlite_headers.h"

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

std::optional<StoreState> databaseState(std::u16string_view path, platform::FileIdentity stamp) {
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
        std::optional<std::string> walHeader = firstBytes(walPath, kWalHeaderSize);
        if (!walHeader) {
            return std::nullopt;
        }
        state.walHeader = std::move(*walHeader);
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
        return databaseState(path, *stamp);
    }
    return StoreState{*stamp};
}

std::optional<StoreState> storeStateLike(const StoreState& kept, std::u16string_view path) {
    if (kept.database) {
        const std::optional<platform::FileIdentity> stamp = platform::fileIdentity(path);
        return stamp ? databaseState(path, *stamp) : std::nullopt;
    }
    const std::optional<platform::FileIdentity> stamp = platform::fileIdentity(path);
    return stamp ? std::optional<StoreState>(StoreState{*stamp}) : std::nullopt;
}

}  // namespace wendrel
