#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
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

}  // namespace
}  // namespace wendrel
