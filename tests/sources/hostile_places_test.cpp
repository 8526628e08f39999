// Firefox stores that a damaged disk, another program or a planted file could leave in the
// Netscape place, each read in a process of its own under limits of memory and processor time:
// the read ends within them, and either gives the store's bookmarks or passes the store over.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "sources/places_reader.h"
#include "support/hostile_places.h"
#include "support/places_store.h"
#include "support/process_limits.h"
#include "support/sanitizer.h"
#include "support/sqlite_writer.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using test::PlacesStore;

using test::kSanitizedMemory;
struct Outcome {
    PlacesRead read;
    size_t bookmarks;
};

// What the probe reads, where it writes the outcome, and how much memory it may add.
constexpr const char* kProbeStore = "WENDREL_PLACES_PROBE_STORE";
constexpr const char* kProbeMemory = "WENDREL_PLACES_PROBE_MEMORY";

// Not a test of its own: the body of a fresh process that readUnderLimits starts, whose memory
// holds nothing left from earlier tests. It limits itself to the memory it was given more than
// it holds and to two seconds of processor time (more in a slower build), reads the store and
// writes the outcome.
TEST(HostilePlacesProbe, ReadsTheStoreItIsGiven) {
    const char* store = std::getenv(kProbeStore);
    const char* memory = std::getenv(kProbeMemory);
    if (store == nullptr || memory == nullptr) {
        GTEST_SKIP() << "run by the tests of hostile stores only";
    }
    ASSERT_TRUE(test::limitThisProcess(std::stoull(memory)));
    size_t bookmarks = 0;
    const PlacesRead read = readPlacesFile(
        test::toProgramPath(store), [&](std::string_view, std::string_view) { ++bookmarks; });
    std::ofstream(std::string(store) + ".outcome") << static_cast<int>(read) << ' ' << bookmarks;
}

// Reads the store in a fresh process with room for the given memory more than it holds and two
// seconds of processor time; a process ended by either limit gives no outcome.
std::optional<Outcome> readUnderLimits(const fs::path& file, rlim_t memory = rlim_t{256} << 20) {
    const int status =
        test::runTestInFreshProcess("HostilePlacesProbe.ReadsTheStoreItIsGiven",
                                    {std::string(kProbeStore) + "=" + file.string(),
                                     std::string(kProbeMemory) + "=" + std::to_string(memory)});
    std::ifstream in(file.string() + ".outcome");
    int read = -1;
    Outcome outcome{};
    if (status != 0 || !(in >> read >> outcome.bookmarks)) {
        return std::nullopt;
    }
    outcome.read = static_cast<PlacesRead>(read);
    return outcome;
}

TEST(HostilePlaces, AStoreThatWouldRunWorkAtReadTimeIsPassedOverAtOnce) {
    const std::string plainPlaces = "id INTEGER PRIMARY KEY, url LONGVARCHAR";
    const struct {
        const char* label;
        std::string sql;
    } cases[] = {
        {"a title computed from a long expression when it is read",
         test::placesWithTables("id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, "
                                "position INTEGER, guid TEXT, title TEXT GENERATED ALWAYS AS "
                                "(hex(zeroblob(50000000))) VIRTUAL",
                                plainPlaces)},
        {"a column of the places computed, and stored, from the row",
         test::placesWithTables("id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, "
                                "position INTEGER, title TEXT, guid TEXT",
                                plainPlaces + ", title TEXT GENERATED ALWAYS AS "
                                              "(hex(zeroblob(100000)) || id) STORED")},
        {"an id that is not the row key",
         test::placesWithTables("id INTEGER, type INTEGER, fk INTEGER, parent INTEGER, position "
                                "INTEGER, title TEXT, guid TEXT",
                                plainPlaces)},
        {"an id that is a key of its own, not the rowid",
         test::placesWithTables("id INTEGER PRIMARY KEY DESC, type INTEGER, fk INTEGER, parent "
                                "INTEGER, position INTEGER, title TEXT, guid TEXT",
                                plainPlaces)},
        {"a table without a rowid",
         test::placesWithTables("id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, "
                                "position INTEGER, title TEXT, guid TEXT",
                                plainPlaces + ") WITHOUT ROWID; SELECT (1")},
        {"a title of another affinity",
         test::placesWithTables("id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, "
                                "position INTEGER, title BLOB, guid TEXT",
                                plainPlaces)},
        {"rows sharing the ids of sixty folders in a chain", test::placesWithFoldersSharingIds()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const fs::path file = folder.path() / "places.sqlite";
        test::SqliteWriter(file, c.sql);  // in rollback mode
        const std::optional<Outcome> outcome = readUnderLimits(file);
        ASSERT_TRUE(outcome) << "the read went past its limits";
        EXPECT_EQ(outcome->read, PlacesRead::Foreign);
        EXPECT_EQ(outcome->bookmarks, 0u);
    }
}

// 100,000 bookmarks, a hundred in each of 1,000 folders nested one in the other: the walk
// carries nothing that grows with the depth.
TEST(HostilePlaces, DeepFoldersAreReadInExportOrderWithinTheLimits) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "places.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_TRUE(test::writeDeepFolders(db)) << sqlite3_errmsg(db);
    sqlite3_close(db);
    const std::optional<Outcome> outcome = readUnderLimits(file);
    ASSERT_TRUE(outcome) << "the read went past its limits";
    EXPECT_EQ(outcome->read, PlacesRead::Whole);
    EXPECT_EQ(outcome->bookmarks, 100000u);
}

// Firefox's WAL grown to 4 GB without taking disk space, its committed frames at the start:
// only the frames are looked at, never the whole file.
TEST(HostilePlaces, ASparseWalOfFourGigabytesIsReadByItsFrames) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "places.sqlite";
    PlacesStore store(file);
    store.addBookmark(PlacesStore::kMenu, 0, "Only in the WAL", "https://wal.example/");
    fs::resize_file(store.walFile(), uint64_t{4} << 30);
    const std::optional<Outcome> outcome = readUnderLimits(file);
    ASSERT_TRUE(outcome) << "the read went past its limits";
    EXPECT_EQ(outcome->read, PlacesRead::Whole);
    EXPECT_EQ(outcome->bookmarks, 1u);
}

// A store that needs more memory than there is fails whole: no bookmark of it is handed out.
TEST(HostilePlaces, AStoreThatRunsOutOfMemoryGivesNoBookmark) {
    if (kSanitizedMemory) {
        GTEST_SKIP() << "the sanitizer's allocator ends the process instead of failing";
    }
    test::TempFolder folder;
    const fs::path file = folder.path() / "places.sqlite";
    {
        PlacesStore store(file);
        store.exec("BEGIN");
        for (int i = 0; i < 40; ++i) {
            store.addBookmark(PlacesStore::kMenu, i, std::string(900000, 'a' + i % 26),
                              "https://big.example/" + std::to_string(i));
        }
        store.exec("COMMIT");
    }
    const std::optional<Outcome> outcome = readUnderLimits(file, rlim_t{16} << 20);
    ASSERT_TRUE(outcome) << "the read went past its limits";
    EXPECT_EQ(outcome->read, PlacesRead::OutOfMemory);
    EXPECT_EQ(outcome->bookmarks, 0u);
}

}  // namespace
}  // namespace wendrel
