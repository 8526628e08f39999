#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace wendrel {

// What tells whether a store changed since it was read, without reading it. A plain file: its
// identity, size and both times, to the nanosecond. An SQLite database: its identity and size,
// its header (the file change counter among it) and its WAL's stamp, header (the salts among
// it) and frames; a database without a WAL keeps its times too.
struct StoreState {
    platform::FileIdentity file;
    bool database = false;
    std::string header{};  // the database's first bytes, up to its header's size
    std::optional<platform::FileIdentity> wal{};
    std::string walHeader{};
    // The WAL's frames from the first that bear its header's salts: a commit adds one, also where
    // it writes over an older log's frames within the file's size in the tick of the one before.
    uint64_t walFrames = 0;

    bool operator==(const StoreState&) const = default;
};

// The state of the store at the path now, told a database by its first bytes; an empty
// optional when nothing is there or it cannot be asked.
std::optional<StoreState> storeStateOf(std::u16string_view path);

// The same, asked as the kept state was: a plain file's stamp alone, or a database's headers,
// its WAL's frames counted on from the kept count.
std::optional<StoreState> storeStateLike(const StoreState& kept, std::u16string_view path);

}  // namespace wendrel
