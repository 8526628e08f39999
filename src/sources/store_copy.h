#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "sources/snapshot_vfs.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"

namespace wendrel {

// The largest database file, and the largest WAL file beside it, that are copied into memory.
// Firefox's places.sqlite is 5 to 80 MB and its WAL a few MB, tens of MB under a busy writer; a
// larger store is only read in place.
inline constexpr uint64_t kMaxCopiedDatabaseBytes = uint64_t{96} << 20;
inline constexpr uint64_t kMaxCopiedWalBytes = uint64_t{96} << 20;

// How taking a copy of a store ended.
enum class CopyTaken {
    Whole,       // the copy holds one state of the store that a writer left whole
    Changed,     // a writer was in the middle of a transaction, or may have changed the copy
    Spoiled,     // the WAL began anew during the copy: the next may be taken at once
    TooLarge,    // a file is larger than its bound above, and the store is not copied whole
    CannotOpen,  // the database file could not be opened, or a file not read
    Damaged,     // the database file is too short to be one
};

// A store's database file and WAL copied into memory, so that a writer has only the moment of
// the copy, not the whole of a query, to spoil the read. It takes no lock and writes no file.
class StoreCopy {
  public:
    // Copies the store at the path, the database file first, then its WAL, and checks that the
    // copy holds one state of the store (viewStillHolds, and the WAL not begun anew meanwhile).
    // Throws std::bad_alloc when memory runs out.
    CopyTaken take(std::u16string_view path);

    // The copy as a snapshot to read, valid until the next copy is taken.
    DatabaseSnapshot snapshot() const;

  private:
    // One file's bytes, as they were read, in memory kept from one copy to the next.
    class CopiedFile {
      public:
        // Copies up to size bytes from the file's beginning, fewer when it has become shorter,
        // a part at a time, asking stillWorth() between parts: false when a read failed or it
        // said no.
        bool copy(const StoreBytes& file, uint64_t size, const std::function<bool()>& stillWorth);
        // Copies the WAL's header and the frames of its generation, up to the first frame of
        // another or the end of the file (of about fileSize bytes); TooLarge past the bound,
        // CannotOpen when a read failed.
        CopyTaken copyFrames(const StoreBytes& wal, uint64_t fileSize, uint64_t bound);
        // Whether the file holds the copy's bytes now, and no more.
        bool heldBy(const StoreBytes& file) const;
        // Holds no bytes again, keeping its memory.
        void clear() { m_size = 0; }
        std::string_view view() const { return {m_bytes.get(), m_size}; }

      private:
        void reserve(size_t size);
        std::optional<size_t> readAt(const StoreBytes& file, size_t size);

        std::unique_ptr<char[]> m_bytes;
        size_t m_capacity = 0;
        size_t m_size = 0;
    };

    CopyTaken copyWal(std::u16string_view walPath, std::string_view headerBefore);

    CopiedFile m_database;
    CopiedFile m_wal;
    WalIndex m_walIndex;
    uint32_t m_pageSize = 0;
};

}  // namespace wendrel
