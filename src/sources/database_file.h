#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wendrel {

// What the files of an SQLite database tell a reader that takes no lock: the fields of the
// database header, and whether a rollback journal beside the database is in use.

inline constexpr size_t kDatabaseHeaderSize = 100;
using DatabaseHeader = std::array<char, kDatabaseHeaderSize>;

// The size of the database's pages.
uint32_t pageSizeOf(const DatabaseHeader& header);

// The file change counter, which a writer with a rollback journal raises with each transaction.
std::string_view changeCounterOf(const DatabaseHeader& header);

// Whether the header opens the database with a WAL.
bool opensWithWal(const DatabaseHeader& header);

// Whether the rollback journal at the path holds a transaction that has not ended: one that a
// writer is in the middle of, or that a crash left to be rolled back. False when there is none.
bool hotJournal(std::u16string_view journalPath);

}  // namespace wendrel
