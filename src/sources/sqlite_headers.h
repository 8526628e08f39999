#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sources/store_bytes.h"

namespace wendrel {

// What the headers of an SQLite database's files tell a reader that takes no lock.

inline constexpr size_t kDatabaseHeaderSize = 100;
using DatabaseHeader = std::array<char, kDatabaseHeaderSize>;
// The database header's write and read versions: 2 for WAL mode, 1 for a rollback journal.
inline constexpr size_t kWriteVersionAt = 18;
inline constexpr size_t kReadVersionAt = 19;

inline constexpr size_t kWalHeaderSize = 32;
inline constexpr size_t kWalFrameHeaderSize = 24;
// Where the WAL header's page size and salts stand, and a frame header's salts.
inline constexpr size_t kWalPageSizeAt = 8;
inline constexpr size_t kWalSaltsAt = 16;
inline constexpr size_t kFrameSaltsAt = 8;

// The size of the database's pages.
uint32_t pageSizeOf(const DatabaseHeader& header);

// The file change counter, which a writer with a rollback journal raises with each transaction.
std::string_view changeCounterOf(const DatabaseHeader& header);

// Whether the header opens the database with a WAL.
bool opensWithWal(const DatabaseHeader& header);

// Whether the rollback journal at the path holds a transaction that has not ended: one that a
// writer is in the middle of, or that a crash left to be rolled back. False when there is none.
bool hotJournal(std::u16string_view journalPath);

// A 32-bit field of a header, stored big-endian.
uint32_t bigEndian32(const unsigned char* at);

// The WAL's header as the file holds it now, shorter when the file is; an empty optional when it
// cannot be read.
std::optional<std::string> walHeaderAt(const StoreBytes& wal);

}  // namespace wendrel
