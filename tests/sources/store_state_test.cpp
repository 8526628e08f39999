// A commit to a WAL begun anew writes over the old log's frames within the file's size, its
// header unchanged after the first; where file times tick coarsely two such commits share them.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sources/store_state.h"
#include "support/places_store.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

// The state as a file system that keeps its times to a coarse tick may give it for two writes
// in one tick: the times left out.
StoreState withoutTimes(StoreState state) {
    state.file.modified = state.file.changed = 0;
    if (state.wal) {
        state.wal->modified = state.wal->changed = 0;
    }
    return state;
}

TEST(StoreStateOfAWal, TellsEachCommitOverAnOlderLogWithoutTheTimes) {
    test::TempFolder folder;
    test::PlacesStore places(folder.path() / "places.sqlite");
    for (int i = 0; i < 40; ++i) {
        places.addBookmark(test::PlacesStore::kMenu, i, "first " + std::to_string(i),
                           "https://first.example/" + std::to_string(i));
    }
    places.checkpoint();
    const std::u16string path = test::toProgramPath(places.file());
    const uintmax_t walSize = std::filesystem::file_size(places.walFile());
    // The first commit begins the log anew, with new salts in its header.
    places.addBookmark(test::PlacesStore::kToolbar, 0, "again 0", "https://again.example/0");

    std::optional<StoreState> before = storeStateOf(path);
    ASSERT_TRUE(before);
    for (int i = 1; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::optional<StoreState> unchanged = storeStateLike(*before, path);
        ASSERT_TRUE(unchanged);
        EXPECT_EQ(*unchanged, *before);
        places.addBookmark(test::PlacesStore::kToolbar, i, "again " + std::to_string(i),
                           "https://again.example/" + std::to_string(i));
        const std::optional<StoreState> after = storeStateLike(*before, path);
        ASSERT_TRUE(after);
        // What the commit leaves as it was, so that only its frames can tell.
        ASSERT_EQ(std::filesystem::file_size(places.walFile()), walSize);
        ASSERT_EQ(after->walHeader, before->walHeader);
        ASSERT_EQ(after->header, before->header);
        EXPECT_NE(withoutTimes(*after), withoutTimes(*before));
        EXPECT_EQ(storeStateOf(path), after);
        before = after;
    }
}

}  // namespace
}  // namespace wendrel
