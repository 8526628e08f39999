// Any bytes as a places.sqlite and its WAL file: the first four bytes give the database's
// length, the rest after it is the WAL. Laying the WAL over the database and querying the
// image must end without a crash, and a read that fails must hand out nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/places_reader.h"
#include "sources/sqlite_wal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 4) {
        return 0;
    }
    const size_t databaseSize =
        std::min<size_t>(bytes.size() - 4, uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                               uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
    const std::string_view database = bytes.substr(4, databaseSize);
    const std::string_view wal = bytes.substr(4 + databaseSize);
    wendrel::WalIndex index;
    if (wendrel::indexWal(wendrel::StoreBytes(wal), index) == wendrel::WalScan::Indexed &&
        index.hasCommit() &&
        (index.pageOffset(index.frameCount - 1) + index.pageSize > wal.size() ||
         index.lastFrameOf.size() > index.frameCount)) {
        __builtin_trap();
    }
    size_t visited = 0;
    const bool read = wendrel::readPlacesBytes(
        database, wal, [&](std::string_view, std::string_view) { ++visited; });
    if (!read && visited != 0) {
        __builtin_trap();
    }
    return 0;
}
