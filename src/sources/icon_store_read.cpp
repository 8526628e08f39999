#include "sources/icon_store_read.h"

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/input_file.h"
#include "platform/native_path.h"
#include "sources/database_file.h"
#include "sources/snapshot_vfs.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"
#include "sources/store_copy.h"

namespace wendrel {

namespace {

using Clock = std::chrono::steady_clock;

// A pause between tries, so that a writer in the middle of its transaction can end it.
constexpr auto kPauseBetweenTries = std::chrono::milliseconds(1);
// After this many tries in place were thrown away, the store is copied whole for each try.
constexpr int kTriesInPlaceBeforeCopy = 3;
constexpr int kStepsBetweenLooks = 1000;

// The file's schema runs none of its code, nothing may change the database, and no statement
// runs past the deadline.
void distrustSchema(sqlite3* connection, const Clock::time_point* deadline, int maxValueBytes) {
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_progress_handler(
        connection, kStepsBetweenLooks,
        [](void* until) {
            return Clock::now() >= *static_cast<const Clock::time_point*>(until) ? 1 : 0;
        },
        const_cast<Clock::time_point*>(deadline));
}

IconRead runOnSnapshot(const DatabaseSnapshot& snapshot, const Clock::time_point& deadline,
                       int maxValueBytes, const IconStoreQuery& query) {
    const Connection connection = openSnapshot(snapshot);
    if (!connection) {
        return IconRead::Damaged;
    }
    distrustSchema(connection.get(), &deadline, maxValueBytes);
    // Sorting stays in memory; one read transaction keeps the page cache from one lookup to the
    // next.
    if (const int rc = sqlite3_exec(connection.get(), "PRAGMA temp_store = MEMORY; BEGIN", nullptr,
                                    nullptr, nullptr);
        rc != SQLITE_OK) {
        return iconReadFault(rc);
    }
    try {
        return query(connection.get());
    } catch (const std::bad_alloc&) {
        return IconRead::OutOfMemory;
    }
}

// One try: the query's outcome, or nullopt when the store may have changed under it.
class IconStoreTry {
  public:
    IconStoreTry(std::u16string_view path, const Clock::time_point& deadline, int maxValueBytes,
                 const IconStoreQuery& query)
        : m_path(path), m_deadline(deadline), m_maxValueBytes(maxValueBytes), m_query(query) {}

    std::optional<IconRead> run() {
        if (m_copyFits && m_thrownAway >= kTriesInPlaceBeforeCopy) {
            switch (m_copy.take(m_path)) {
                case CopyTaken::Whole:
                    return runOnSnapshot(m_copy.snapshot(), m_deadline, m_maxValueBytes, m_query);
                case CopyTaken::Changed:
                    return std::nullopt;
                case CopyTaken::TooLarge:
                    m_copyFits = false;
                    m_copy = StoreCopy();
                    break;
                case CopyTaken::CannotOpen:
                    return IconRead::CannotOpen;
                case CopyTaken::Damaged:
                    return IconRead::Damaged;
            }
        }
        const std::optional<IconRead> read = runInPlace();
        m_thrownAway += read ? 0 : 1;
        return read;
    }

  private:
    std::optional<IconRead> runInPlace() {
        platform::InputFile database;
        if (!database.open(m_path)) {
            return IconRead::CannotOpen;
        }
        const StoreBytes databaseBytes(database);
        DatabaseHeader header{};
        if (!databaseBytes.readExactly(0, header.data(), header.size())) {
            return IconRead::Damaged;
        }
        platform::InputFile walFile;
        const bool walOpen = walFile.open(m_path + u"-wal");
        const StoreBytes walBytes = walOpen ? StoreBytes(walFile) : StoreBytes();
        WalIndex index;
        if (walOpen) {
            switch (indexWal(walBytes, index)) {
                case WalScan::Indexed:
                    break;
                case WalScan::TooLarge:
                    return IconRead::BeyondBounds;
                case WalScan::ReadFailed:
                    return IconRead::CannotOpen;
            }
        }
        const bool walMode = opensWithWal(header) || index.hasCommit();
        if (!walMode && hotJournal(m_path + u"-journal")) {
            return std::nullopt;
        }
        PagesRead pagesRead;
        const uint32_t pageSize = pageSizeOf(header);
        const DatabaseSnapshot snapshot{databaseBytes, walOpen ? &index : nullptr, walBytes,
                                        walMode ? &pagesRead : nullptr, pageSize};
        const IconRead read = runOnSnapshot(snapshot, m_deadline, m_maxValueBytes, m_query);
        const bool same = walMode
                              ? walKeptTheView(walOpen ? &walBytes : nullptr, index, pagesRead) &&
                                    (index.hasCommit() ||
                                     databaseKeptThePages(databaseBytes, pageSize, pagesRead))
                              : journalKeptTheView(databaseBytes, changeCounterOf(header));
        if (!same) {
            return std::nullopt;
        }
        return read;
    }

    // Only pages that frames committed since the view was taken write, or that a smaller
    // database since cut off, could have been read newer than the view; a WAL begun anew leaves
    // them unknown.
    bool walKeptTheView(const StoreBytes* walBytes, const WalIndex& index,
                        const PagesRead& pagesRead) {
        if (pagesRead.changed) {
            return false;
        }
        platform::InputFile laterWal;
        if (walBytes == nullptr && !laterWal.open(m_path + u"-wal")) {
            return true;
        }
        const StoreBytes later = walBytes != nullptr ? *walBytes : StoreBytes(laterWal);
        const std::optional<WalGrowth> growth = walGrowthSince(later, index);
        if (!growth) {
            return false;
        }
        return std::none_of(pagesRead.hashes.begin(), pagesRead.hashes.end(),
                            [&](const auto& page) {
                                return growth->pages.count(page.first) != 0 ||
                                       page.first > growth->smallestDatabasePages;
                            });
    }

    // Without a commit in the WAL, a writer may have committed, checkpointed and emptied a WAL
    // during the read, leaving no frame to tell it by: the pages read must read the same again.
    static bool databaseKeptThePages(const StoreBytes& databaseBytes, uint32_t pageSize,
                                     const PagesRead& pagesRead) {
        std::string page(pageSize, '\0');
        for (const auto& [number, hash] : pagesRead.hashes) {
            if (hash != 0 && (!databaseBytes.readExactly(uint64_t{number - 1} * pageSize,
                                                         page.data(), page.size()) ||
                              pageHash(page) != hash)) {
                return false;
            }
        }
        return true;
    }

    bool journalKeptTheView(const StoreBytes& databaseBytes, std::string_view counterBefore) {
        DatabaseHeader header{};
        return databaseBytes.readExactly(0, header.data(), header.size()) &&
               changeCounterOf(header) == counterBefore && !hotJournal(m_path + u"-journal");
    }

    std::u16string m_path;
    const Clock::time_point& m_deadline;
    int m_maxValueBytes;
    const IconStoreQuery& m_query;
    StoreCopy m_copy;
    int m_thrownAway = 0;
    bool m_copyFits = true;
};

}  // namespace

IconRead iconReadFault(int code) {
    switch (code & 0xff) {
        case SQLITE_NOMEM:
            return IconRead::OutOfMemory;
        case SQLITE_INTERRUPT:
        case SQLITE_TOOBIG:
            return IconRead::BeyondBounds;
        default:
            return IconRead::Damaged;
    }
}

IconRead readIconStore(std::u16string_view path, Clock::time_point deadline, int maxValueBytes,
                       const IconStoreQuery& query) {
    if (!platform::nativePath(path)) {
        return IconRead::CannotOpen;
    }
    IconStoreTry store(path, deadline, maxValueBytes, query);
    bool changed = false;
    try {
        for (;;) {
            if (const std::optional<IconRead> read = store.run()) {
                return *read == IconRead::BeyondBounds && changed ? IconRead::Busy : *read;
            }
            changed = true;
            if (Clock::now() + kPauseBetweenTries >= deadline) {
                return IconRead::Busy;
            }
            std::this_thread::sleep_for(kPauseBetweenTries);
        }
    } catch (const std::bad_alloc&) {
        return IconRead::OutOfMemory;
    }
}

}  // namespace wendrel
