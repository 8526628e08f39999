// A Firefox store copied whole into memory, as the reader does under a busy writer: the copy holds
// what a read in place sees, and a store larger than a copy may be is not copied, only read in
// place.

#include "sources/store_copy.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sources/places_links.h"
#include "support/places_store.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using test::Links;
using test::PlacesStore;
using test::readPlaces;

// The titles of the bookmarks the copy holds, in the order of their ids.
std::vector<std::string> titlesIn(const StoreCopy& copy) {
    const DatabaseSnapshot snapshot = copy.snapshot();
    const Connection connection = openSnapshot(snapshot);
    EXPECT_TRUE(connection);
    std::vector<std::string> titles;
    if (!connection) {
        return titles;
    }
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection.get(),
                                 "SELECT title FROM moz_bookmarks WHERE type = 1 ORDER BY id", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return titles;
}

// The store's committed state, wherever it lies: in the WAL, in the database file after a
// checkpoint, or in a database with a rollback journal; a transaction still open is not in it.
TEST(StoreCopy, HoldsTheCommittedStateOfTheStore) {
    struct Case {
        const char* label;
        bool checkpointed;
        const char* journalMode;  // the mode the store is left in, or null to keep its WAL
    };
    const Case cases[] = {
        {"only in the WAL", false, nullptr},
        {"checkpointed into the database file", true, nullptr},
        {"with a rollback journal", true, "PERSIST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const fs::path file = folder.path() / "places.sqlite";
        PlacesStore store(file);
        store.addBookmark(PlacesStore::kMenu, 0, "First", "https://first.example/");
        store.addBookmark(PlacesStore::kToolbar, 0, "Second", "https://second.example/");
        if (c.checkpointed) {
            store.checkpoint();
        }
        if (c.journalMode != nullptr) {
            store.exec(std::string("PRAGMA journal_mode = ") + c.journalMode);
        }
        store.exec("BEGIN");
        store.addBookmark(PlacesStore::kMenu, 1, "Not committed", "https://open.example/");
        StoreCopy copy;
        ASSERT_EQ(copy.take(test::toProgramPath(file)), CopyTaken::Whole);
        EXPECT_EQ(titlesIn(copy), (std::vector<std::string>{"First", "Second"}));
        store.exec("ROLLBACK");
    }
}

// Each file has its bound. A store with a file past it is not copied whole, and is read in place
// all the same; one just within both is copied.
TEST(StoreCopy, AStoreLargerThanTheBoundIsNotCopiedButReadInPlace) {
    struct Case {
        const char* label;
        uint64_t databaseSize;
        uint64_t walSize;  // the WAL's committed frames, then zeros
        CopyTaken taken;
    };
    constexpr uint64_t kFrames = uint64_t{8} << 20;  // more than the WAL's frames take
    const Case cases[] = {
        {"both at their bound", kMaxCopiedDatabaseBytes, kMaxCopiedWalBytes, CopyTaken::Whole},
        {"a byte of the WAL past its bound", kFrames, kMaxCopiedWalBytes + 1, CopyTaken::TooLarge},
        {"the database file past its bound", kMaxCopiedDatabaseBytes + 1, kFrames,
         CopyTaken::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const fs::path file = folder.path() / "places.sqlite";
        PlacesStore store(file);
        store.addBookmark(PlacesStore::kMenu, 0, "In the database", "https://database.example/");
        store.checkpoint();
        store.addBookmark(PlacesStore::kMenu, 1, "In the WAL", "https://wal.example/");
        // Zeros past the pages the header counts, and past the last frame, are read by nobody.
        fs::resize_file(file, c.databaseSize);
        ASSERT_LT(fs::file_size(store.walFile()), kFrames);
        fs::resize_file(store.walFile(), c.walSize);
        StoreCopy copy;
        EXPECT_EQ(copy.take(test::toProgramPath(file)), c.taken);
        EXPECT_EQ(readPlaces(file), (Links{{"In the database", "https://database.example/"},
                                           {"In the WAL", "https://wal.example/"}}));
    }
}

}  // namespace
}  // namespace wendrel
