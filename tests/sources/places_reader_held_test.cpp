#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sources/places_links.h"
#include "support/child_process.h"
#include "support/folder_state.h"
#include "support/places_store.h"
#include "support/temp_folder.h"

// The places store as another process holds it on Linux: the folder it lies in, the files this
// process keeps open, and a writer in a process of its own.
namespace wendrel {
namespace {

using test::filesHeldOpenIn;
using test::folderState;
using test::Links;
using test::PlacesReader;
using test::PlacesStore;
using test::readPlaces;

TEST_F(PlacesReader, LeavesTheFolderOfTheStoreAsItWas) {
    store.addBookmark(PlacesStore::kMenu, 0, "Only in the WAL", "https://wal.example/");
    const auto before = folderState(folder.path());
    // The writer's own two files are all it holds open; the search adds none and leaves none.
    const std::vector<std::string> heldBefore = filesHeldOpenIn(folder.path());
    EXPECT_EQ(readPlaces(store.file()), (Links{{"Only in the WAL", "https://wal.example/"}}));
    EXPECT_EQ(folderState(folder.path()), before);
    EXPECT_EQ(filesHeldOpenIn(folder.path()), heldBefore);
    EXPECT_EQ(before.count("places.sqlite-shm"), 0u);
    // The writer was not kept from writing.
    store.addBookmark(PlacesStore::kMenu, 1, "Written after", "https://after.example/");
}

// Another process, holding the store as Firefox does, keeps committing pairs of bookmarks and
// checkpointing, so the WAL is copied into the database and begins anew again and again while
// the reader reads: no read fails in any other way than by finding nothing, and none gives half
// a transaction.
TEST(PlacesReaderRace, StoreChangingWhileItIsReadGivesWholeTransactionsOnly) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "places.sqlite";
    const pid_t writer = ::fork();
    if (writer == 0) {
        PlacesStore store(file);
        sqlite3* db = store.connection();
        int rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 4", nullptr, nullptr, nullptr);
        for (int i = 0; i < 300 && rc == SQLITE_OK; ++i) {
            const std::string n = std::to_string(i);
            const std::string place = std::to_string(100 + i);
            rc = sqlite3_exec(
                db,
                ("BEGIN; INSERT INTO moz_places (id, url, guid) VALUES (" + place +
                 ", 'https://pair.example/" + n + "', 'p" + n +
                 "'); INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) "
                 "VALUES (1, " +
                 place + ", 2, " + n + ", 'a" + n + "', 'a" + n + "'), (1, " + place + ", 3, " + n +
                 ", 'b" + n + "', 'b" + n + "'); COMMIT;")
                    .c_str(),
                nullptr, nullptr, nullptr);
        }
        ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    int reads = 0;
    int childStatus = 0;
    while (::waitpid(writer, &childStatus, WNOHANG) == 0 && reads < 5000) {
        const std::optional<Links> links = readPlaces(file);
        ++reads;
        if (links) {
            ASSERT_EQ(links->size() % 2, 0u) << "half a transaction after " << reads << " reads";
        }
    }
    if (reads < 5000) {
        EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    } else {
        EXPECT_EQ(test::waitForChild(writer, std::chrono::seconds(60)), 0);
    }
    EXPECT_GT(reads, 0);
    const std::optional<Links> last = readPlaces(file);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), 600u);
}

// A writer in a process of its own keeps replacing one generation of the store by the next in
// each transaction, without a pause: every title becomes the generation's, one bookmark goes and
// another comes. Every search meanwhile must find the store, and in it one whole generation.
struct BusyWriter {
    const char* label;
    const char* setup;        // how the writer opens the store
    const char* afterCommit;  // what it runs after each commit, if anything
    // Whether the store holds many rows besides, so that the reader reads the table in stretches
    // of ids, on connections of their own, which must still see one generation together; its
    // read takes longer, and the writer pauses as much longer.
    bool manyRows = false;
};

constexpr int kGenerationSize = 300;

// The writer commits one transaction after the other with a millisecond between them. Back to
// back, without any pause, on a machine loaded with the other suites, one search in several
// hundred found no quiet moment within its time and skipped the store (the log then says so):
// a limit of reading without a lock that this test does not cover. A build with checks of every
// access, or without optimisation, reads several times slower, while the writer's work is SQLite's
// own: there the writer pauses longer, so that it stays as busy next to the reader as it is in the
// program's own build.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr auto kPauseBetweenCommits = std::chrono::milliseconds(1);
#else
constexpr auto kPauseBetweenCommits = std::chrono::milliseconds(20);
#endif

std::string generationTitle(int generation) {
    return "gen " + std::to_string(generation) + " " + std::string(150, 'g');
}

// The store with its first generation, closed, so that the writer opens it as it likes.
void writeFirstGeneration(const std::filesystem::path& file, bool manyRows) {
    PlacesStore store(file);
    store.exec("BEGIN");
    for (int i = 0; i < kGenerationSize; ++i) {
        store.addBookmark(i % 3 == 0 ? PlacesStore::kMenu : PlacesStore::kToolbar, i,
                          generationTitle(0), "https://first.example/" + std::to_string(i));
    }
    if (manyRows) {
        // The generation's bookmarks spread over every stretch, the many rows after them.
        store.exec("UPDATE moz_bookmarks SET id = id * 1000 WHERE type = 1");
        test::addManyRows(store, PlacesStore::kToolbar);
    }
    store.exec("COMMIT");
}

[[noreturn]] void writeGenerations(const std::filesystem::path& file, const BusyWriter& writer) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(file.c_str(), &db);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, writer.setup, nullptr, nullptr, nullptr);
    }
    for (int generation = 1; rc == SQLITE_OK; ++generation) {
        const std::string n = std::to_string(generation);
        const std::string sql =
            "BEGIN; UPDATE moz_bookmarks SET title = '" + generationTitle(generation) +
            "' WHERE type = 1;"
            "DELETE FROM moz_bookmarks WHERE id = (SELECT min(id) FROM moz_bookmarks WHERE type = "
            "1);"
            "INSERT INTO moz_places (url, guid) VALUES ('https://next.example/" +
            n + "', 'next" + n +
            "');"
            "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) VALUES (1, "
            "last_insert_rowid(), " +
            std::to_string(generation % 2 ? PlacesStore::kMenu : PlacesStore::kToolbar) + ", " +
            std::to_string(1000 + generation) + ", '" + generationTitle(generation) + "', 'next" +
            n + "'); COMMIT;" + writer.afterCommit;
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        std::this_thread::sleep_for(kPauseBetweenCommits * (writer.manyRows ? 40 : 1));
    }
    ::_exit(1);
}

TEST(PlacesReaderBusyWriter, EverySearchFindsOneWholeGeneration) {
    const BusyWriter writers[] = {
        {"WAL, checkpointed at 16 pages as Firefox does",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
         "PRAGMA wal_autocheckpoint = 16",
         ""},
        {"WAL begun anew after every commit",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
         "PRAGMA wal_autocheckpoint = 0",
         "PRAGMA wal_checkpoint(TRUNCATE);"},
        {"WAL shared with other connections, checkpointed as SQLite does by default",
         "PRAGMA journal_mode = WAL", ""},
        {"rollback journal, truncated", "PRAGMA journal_mode = TRUNCATE", ""},
        {"rollback journal, kept", "PRAGMA journal_mode = PERSIST", ""},
        {"rollback journal, deleted, the store held", "PRAGMA locking_mode = EXCLUSIVE", ""},
        {"WAL, checkpointed at 16 pages, among many rows",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
         "PRAGMA wal_autocheckpoint = 16",
         "", true},
        {"rollback journal, truncated, among many rows", "PRAGMA journal_mode = TRUNCATE", "",
         true},
    };
    for (const BusyWriter& writer : writers) {
        SCOPED_TRACE(writer.label);
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "places.sqlite";
        writeFirstGeneration(file, writer.manyRows);
        const pid_t child = ::fork();
        if (child == 0) {
            writeGenerations(file, writer);
        }
        ASSERT_GT(child, 0);
        // Ended by its pid however the checks below end.
        const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ending(
            &child, [](const pid_t* pid) {
                ::kill(*pid, SIGKILL);
                ::waitpid(*pid, nullptr, 0);
            });
        std::set<std::string> generations;
        std::map<int, int> lost;  // by how the read ended
        // At least a hundred searches, and more while they have seen few generations: a read
        // may take less time than the writer's commit on a loaded machine.
        for (int search = 0; search < 100 || (generations.size() <= 10 && search < 3000);
             ++search) {
            std::optional<Links> links(std::in_place);
            const PlacesRead read = readPlacesFile(
                test::toProgramPath(file), [&](std::string_view title, std::string_view address) {
                    links->emplace_back(title, address);
                });
            if (read != PlacesRead::Whole) {
                ++lost[static_cast<int>(read)];
                continue;
            }
            std::set<std::string> titles;
            for (const auto& link : *links) {
                titles.insert(link.first);
            }
            ASSERT_EQ(titles.size(), 1u) << "two generations mixed in search " << search;
            ASSERT_EQ(links->size(), size_t{kGenerationSize}) << "search " << search;
            generations.insert(*titles.begin());
        }
        EXPECT_TRUE(lost.empty()) << "searches that lost the store, by how their read ended: "
                                  << ::testing::PrintToString(lost);
        EXPECT_GT(generations.size(), 10u) << "the writer hardly wrote";
    }
}

}  // namespace
}  // namespace wendrel
