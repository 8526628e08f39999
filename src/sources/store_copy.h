#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "sources/snapshot_vfs.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"

namespace wendrel {

// The largest store, its database file and WAL file together, that is copied into memory.
// Firefox's places.sqlite is 5 to 80 MB and its WAL a few MB; a larger store is only read in
// place.
inline constexpr uint64_t kMaxCopiedStoreBytes = uint64_t{96} << 20;

// How taking a copy of a store ended.
enum class CopyTaken {
    Whole,       // the copy holds one state of the store that a writer left whole
    Changed,     // a writer was in the middle of a transaction, or may have changed the copy
    TooLarge,    // the store is larger than kMaxCopiedStoreBytes, and is not copied whole
    CannotOpen,  // the database file could not be opened, or a file not read
    Damaged,     // the database file is too short to be one
};

// A store's database file and WAL file, each copied into memory whole in one read, so that a
// writer has only the moment of the copy, not the whole of a query, to change the store under
// the reader. Like the read in place it takes no lock and creates or writes no file.
class StoreCopy {
  public:
    // Copies the store at the path, the database file first, then its WAL, and checks that the
    // copy holds one state of the store. With a WAL: it did not begin anew from before the
    // database file was copied until after it was copied itself, so that every frame a
    // checkpoint copied into the database file meanwhile is in the copy; without a commit in it,
    // the database file also still holds the bytes copied. With a rollback journal: no
    // transaction was under way before or after, and the change counter stood still. Throws
    // std::bad_alloc when memory runs out.
    CopyTaken take(std::u16string_view path);

    // The copy as a snapshot to read, valid until the next copy is taken.
    DatabaseSnapshot snapshot() const;

  private:
    // One file's bytes, as they were read.
    class FileBytes {
      public:
        // Copies up to size bytes from the file's beginning in one read, fewer when it has
        // become shorter, into the memory of the copy before when it is large enough; false
        // when the read failed.
        bool copy(const StoreBytes& file, uint64_t size);
        // Whether the file holds the copy's bytes now, and no more.
        bool heldBy(const StoreBytes& file) const;
        // Holds no bytes again, keeping its memory.
        void clear() { m_size = 0; }
        std::string_view view() const { return {m_bytes.get(), m_size}; }

      private:
        std::unique_ptr<char[]> m_bytes;
        size_t m_capacity = 0;
        size_t m_size = 0;
    };

    CopyTaken copyWal(std::u16string_view walPath, std::string_view headerBefore, uint64_t room);

    FileBytes m_database;
    FileBytes m_wal;
    WalIndex m_walIndex;
    uint32_t m_pageSize = 0;
};

}  // namespace wendrel
