#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sources/busy_verdicts.h"
#include "sources/places_links.h"
#include "sources/store_copy.h"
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
    // Whether the store holds many rows besides, so that the reader reads the table in ranges
    // of ids, on connections of their own, which must still see one generation together; its
    // read takes longer, and the writer pauses as much longer.
    bool manyRows = false;
    // What it runs after every fifth commit, if anything.
    const char* afterFifthCommit = "";
    // Whether the store is a large one that still fits the copy, with many bookmarks besides the
    // generation's that no commit changes: each read holds them all, and takes long. Its writer
    // commits each time the reader has had kReaderTimePerCommit more of the processor. A view
    // needs the whole database file copied between two WALs begun anew; the writer mostly waits
    // for its disk, and on a loaded machine would go on at its pace while the reader waited for
    // a processor, so that the read ran out of its time for want of one, not of a view.
    bool longRead = false;
};

// The processor time the reader's process has between two commits of a long read's writer: the
// five from one WAL begun anew to the next are more than a copy of the store takes (10-15 ms).
constexpr auto kReaderTimePerCommit = std::chrono::milliseconds(4);

// The processor time a process has had, to pace a writer by the reader's progress.
class ProcessorTimeOf {
  public:
    explicit ProcessorTimeOf(pid_t process)
        : m_known(::clock_getcpuclockid(process, &m_clock) == 0), m_last(used()) {}

    // Waits until the process has had the share more since the last wait, for a second at most
    // (a process that has ended, or a clock that cannot be read, makes no wait).
    void waitFor(std::chrono::nanoseconds share) {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (m_known && used() < m_last + share && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        m_last = used();
    }

  private:
    std::chrono::nanoseconds used() {
        timespec now{};
        m_known = m_known && ::clock_gettime(m_clock, &now) == 0;
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    clockid_t m_clock{};
    bool m_known;
    std::chrono::nanoseconds m_last;
};

constexpr int kGenerationSize = 300;
// The bookmarks of the long read's store that stay as they are.
constexpr int kSteadyBookmarks = 20000;
constexpr const char* kSteadyTitle = "steady";

std::string generationTitle(int generation) {
    return "gen " + std::to_string(generation) + " " + std::string(150, 'g');
}

// The store with its first generation, closed, so that the writer opens it as it likes.
void writeFirstGeneration(const std::filesystem::path& file, bool manyRows = false,
                          bool longRead = false) {
    PlacesStore store(file);
    store.exec("BEGIN");
    for (int i = 0; i < kGenerationSize; ++i) {
        store.addBookmark(i % 3 == 0 ? PlacesStore::kMenu : PlacesStore::kToolbar, i,
                          generationTitle(0), "https://first.example/" + std::to_string(i));
    }
    if (manyRows) {
        // The generation's bookmarks spread over every range, the many rows after them.
        store.exec("UPDATE moz_bookmarks SET id = id * 1000 WHERE type = 1");
        test::addManyRows(store, PlacesStore::kToolbar);
    }
    if (longRead) {
        // About 85 MiB of visited pages that no bookmark names, and the steady bookmarks.
        store.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000) "
            "INSERT INTO moz_places (url, guid) SELECT 'https://visited.example/' || i || '/' || "
            "printf('%0800d', i), 'visited' || i FROM n");
        store.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(kSteadyBookmarks) +
                   ") INSERT INTO moz_places (url, guid) SELECT 'https://steady.example/' || i, "
                   "'steady' || i FROM n");
        store.exec(
            "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) SELECT 1, id, " +
            std::to_string(PlacesStore::kUnfiled) + ", id, '" + kSteadyTitle +
            "', 'b' || guid FROM moz_places WHERE guid LIKE 'steady%'");
    }
    store.exec("COMMIT");
}

[[noreturn]] void writeGenerations(const std::filesystem::path& file, const BusyWriter& writer) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(file.c_str(), &db);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, writer.setup, nullptr, nullptr, nullptr);
    }
    ProcessorTimeOf reader(::getppid());
    for (int generation = 1; rc == SQLITE_OK; ++generation) {
        if (writer.longRead) {
            reader.waitFor(kReaderTimePerCommit);
        }
        const std::string n = std::to_string(generation);
        const std::string sql =
            "BEGIN; UPDATE moz_bookmarks SET title = '" + generationTitle(generation) +
            "' WHERE type = 1 AND title LIKE 'gen %';"
            "DELETE FROM moz_bookmarks WHERE id = (SELECT min(id) FROM moz_bookmarks WHERE type = "
            "1 AND title LIKE 'gen %');"
            "INSERT INTO moz_places (url, guid) VALUES ('https://next.example/" +
            n + "', 'next" + n +
            "');"
            "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) VALUES (1, "
            "last_insert_rowid(), " +
            std::to_string(generation % 2 ? PlacesStore::kMenu : PlacesStore::kToolbar) + ", " +
            std::to_string(1000 + generation) + ", '" + generationTitle(generation) + "', 'next" +
            n + "'); COMMIT;" + writer.afterCommit +
            (generation % 5 == 0 ? writer.afterFifthCommit : "");
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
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
        // A large WAL left by one long transaction, kept at its size by the checkpoints that
        // follow: the store fits the copy, file by file.
        {"WAL checkpointed passively every fifth commit, a long read",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
         "PRAGMA wal_autocheckpoint = 0; UPDATE moz_places SET frecency = 1 WHERE id % 2 = 0;"
         "PRAGMA wal_checkpoint(PASSIVE)",
         "", false, "PRAGMA wal_checkpoint(PASSIVE);", true},
        {"WAL restarted every fifth commit, a long read",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
         "PRAGMA wal_autocheckpoint = 0; UPDATE moz_places SET frecency = 1 WHERE id % 2 = 0;"
         "PRAGMA wal_checkpoint(RESTART)",
         "", false, "PRAGMA wal_checkpoint(RESTART);", true},
    };
    for (const BusyWriter& writer : writers) {
        SCOPED_TRACE(writer.label);
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "places.sqlite";
        writeFirstGeneration(file, writer.manyRows, writer.longRead);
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
        // A hundred searches at least, and more while the writer, kept from the processor on a
        // loaded machine, has yet to be seen writing.
        int search = 0;
        for (; search < 100 || (generations.size() <= 10 && search < 2000); ++search) {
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
            size_t steady = 0;
            for (const auto& link : *links) {
                if (link.first == kSteadyTitle) {
                    ++steady;
                } else {
                    titles.insert(link.first);
                }
            }
            ASSERT_EQ(titles.size(), 1u) << "two generations mixed in search " << search;
            ASSERT_EQ(links->size() - steady, size_t{kGenerationSize}) << "search " << search;
            ASSERT_EQ(steady, writer.longRead ? size_t{kSteadyBookmarks} : 0)
                << "search " << search;
            generations.insert(*titles.begin());
        }
        EXPECT_TRUE(lost.empty()) << "searches that lost the store, by how their read ended: "
                                  << ::testing::PrintToString(lost);
        EXPECT_GT(generations.size(), 10u)
            << "the writer hardly wrote in " << search << " searches";
    }
}

// A writer with a rollback journal that ended while it was writing its transaction into the
// database file leaves its journal hot and the file half written. Without a lock no reader can
// tell that writer from one still at work, and rolling the journal back is for the browser to do:
// every search passes the store over as busy, never reads it half written, and leaves its files
// as they were. Once the browser has rolled the journal back, the store is read whole again.
TEST(PlacesReaderCrashedWriter, AHotJournalLeftBehindPassesTheStoreOverAndLeavesItBe) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "places.sqlite";
    writeFirstGeneration(file);
    const int crashed = test::runInChild(
        [&] {
            sqlite3* db = nullptr;
            // A cache of two pages spills the transaction into the database file before it
            // commits; the process then ends without a commit, as a crash would end it.
            const std::string sql =
                "PRAGMA journal_mode = PERSIST; PRAGMA cache_size = 2; BEGIN;"
                "UPDATE moz_bookmarks SET title = '" +
                generationTitle(1) +
                "' WHERE type = 1;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                "  INSERT INTO moz_places (url, guid)"
                "  SELECT 'https://spilled.example/' || printf('%0200d', i), 'spilled' || i FROM "
                "n;";
            return sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                           sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                       ? 0
                       : 1;
        },
        std::chrono::seconds(30));
    ASSERT_EQ(crashed, 0);
    std::ifstream journal(folder.path() / "places.sqlite-journal", std::ios::binary);
    std::string head(8, '\0');
    ASSERT_TRUE(journal.read(head.data(), static_cast<std::streamsize>(head.size())));
    ASSERT_EQ(head, std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8))
        << "the journal is not hot: the transaction never reached the database file";

    const auto before = folderState(folder.path());
    // The first search waits out its budget; the next ones, with none of the store's files
    // changed, pass it over without looking at it again.
    BusyVerdicts verdicts;
    const StoreReading reading{std::chrono::milliseconds(200), &verdicts};
    for (int search = 0; search < 3; ++search) {
        bool looked = false;
        EXPECT_EQ(readPlacesFile(
                      test::toProgramPath(file),
                      [](std::string_view, std::string_view) {
                          ADD_FAILURE() << "a bookmark of a half written store";
                      },
                      [&] { looked = true; }, {}, reading),
                  PlacesRead::Busy);
        EXPECT_EQ(looked, search == 0) << "search " << search;
    }
    StoreCopy copy;
    EXPECT_EQ(copy.take(test::toProgramPath(file)), CopyTaken::Changed);
    EXPECT_EQ(folderState(folder.path()), before);

    // The browser rolls the journal back when it first reads the store.
    sqlite3* browser = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &browser), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(browser, "SELECT count(*) FROM moz_bookmarks", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(browser);
    // Its journal changed: the verdict is forgotten, and the store read whole again.
    Links links;
    ASSERT_EQ(readPlacesFile(
                  test::toProgramPath(file),
                  [&](std::string_view title, std::string_view address) {
                      links.emplace_back(title, address);
                  },
                  {}, {}, reading),
              PlacesRead::Whole);
    ASSERT_EQ(links.size(), size_t{kGenerationSize});
    for (const auto& link : links) {
        ASSERT_EQ(link.first, generationTitle(0));
    }
}

}  // namespace
}  // namespace wendrel
