#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/search_run.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

void writeShortcut(const fs::path& file, const std::string& address) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "[InternetShortcut]\r\nURL=" << address << "\r\n";
}

// Renames the folder as a user would, trying again for a while where the system refuses while a
// walk lists the folder (Windows does, as it does for any folder with an entry open).
void renameFolder(const fs::path& from, const fs::path& to) {
    std::error_code error;
    for (int tries = 0; tries < 500; ++tries) {
        fs::rename(from, to, error);
        if (!error) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "cannot rename " << from << ": " << error.message();
}

// Writes the address over the old one, of the same length, and sets the file's time back.
void rewriteInPlace(const fs::path& file, const std::string& address) {
    const fs::file_time_type before = fs::last_write_time(file);
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(std::string("[InternetShortcut]\r\nURL=").size()));
        out << address;
    }
    fs::last_write_time(file, before);
}

using namespace std::chrono_literals;

constexpr auto kBound = 20s;

std::vector<std::string> resultsOf(const SearchSettings& settings) {
    SearchLists lists;
    DebugLog log(false, DebugLog::Delivery::Held);
    const SearchOutcome outcome = subSearch(u"news", settings, log, lists);
    std::vector<std::string> lines;
    for (const Bookmark& bookmark : lists.Results) {
        lines.push_back(test::u8(bookmark.Name) + " | " + test::u8(bookmark.URL));
    }
    if (!outcome.listFilled(lists)) {
        lines.clear();
    }
    return lines;
}

struct TreeChange {
    const char* what;
    std::function<void(const fs::path& top)> change;
};

const TreeChange kChanges[] = {
    {"a file added",
     [](const fs::path& top) { writeShortcut(top / "Daily" / "more news.url", "http://more/"); }},
    {"a file renamed",
     [](const fs::path& top) { fs::rename(top / "news one.url", top / "news renamed.url"); }},
    {"a file written in place",
     [](const fs::path& top) { rewriteInPlace(top / "news one.url", "http://two/"); }},
    {"a folder removed", [](const fs::path& top) { fs::remove_all(top / "Daily"); }},
    {"the tree replaced",
     [](const fs::path& top) {
         renameFolder(top, top.parent_path() / "old");
         writeShortcut(top / "news other.url", "http://other/");
     }},
#ifdef _WIN32
    // A hidden file is left out of its folder's listing, and hiding it changes no folder's time.
    {"a file made hidden",
     [](const fs::path& top) {
         ASSERT_TRUE(SetFileAttributesW((top / "news one.url").c_str(), FILE_ATTRIBUTE_HIDDEN));
     }},
    {"a hidden file made plain",
     [](const fs::path& top) {
         ASSERT_TRUE(SetFileAttributesW((top / "news hidden.url").c_str(), FILE_ATTRIBUTE_NORMAL));
     }},
    {"a folder made hidden",
     [](const fs::path& top) {
         ASSERT_TRUE(SetFileAttributesW((top / "Daily").c_str(),
                                        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
     }},
    {"a hidden folder made plain",
     [](const fs::path& top) {
         ASSERT_TRUE(SetFileAttributesW((top / "Kept").c_str(), FILE_ATTRIBUTE_DIRECTORY));
     }},
#endif
};

class KeptTrees : public ::testing::TestWithParam<TreeCache::Watching> {
  protected:
    void SetUp() override {
        writeShortcut(top / "news one.url", "http://one/");
        writeShortcut(top / "Daily" / "daily news.url", "http://daily/");
        writeShortcut(top / "Daily" / "weather.url", "http://weather/");
#ifdef _WIN32
        // Left out of the walk, and out of their folder's times when made plain: hidden entries.
        writeShortcut(top / "news hidden.url", "http://hidden/");
        ASSERT_TRUE(SetFileAttributesW((top / "news hidden.url").c_str(), FILE_ATTRIBUTE_HIDDEN));
        writeShortcut(top / "Kept" / "kept news.url", "http://kept/");
        ASSERT_TRUE(SetFileAttributesW((top / "Kept").c_str(),
                                       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
#endif
        settings.DoMSIE = OPT_YES;
        settings.DoMSIEEx = OPT_NO;
        settings.MSIEMain = test::toProgramPath(top) + u"\\";
        settings.SearchMode = OPT_BY_NAME;
        settings.SortMode = OPT_BY_NAME;
    }

    test::TempFolder folder;
    fs::path top = folder.path() / "Favorites";
    SearchSettings settings;
};

// Each change is seen at the next search, the addresses found by name among it.
TEST_P(KeptTrees, SeeEachChangeAtTheNextSearch) {
    for (const TreeChange& change : kChanges) {
        SCOPED_TRACE(change.what);
        StoreCache cache(StoreCache::kKeptFor, GetParam());
        SearchSettings kept = settings;
        kept.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
        const std::vector<std::string> before = resultsOf(settings);
        ASSERT_EQ(resultsOf(kept), before);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
        ASSERT_EQ(resultsOf(kept), before);
        change.change(top);
        const std::vector<std::string> after = resultsOf(settings);
        EXPECT_NE(after, before);
        EXPECT_EQ(resultsOf(kept), after);
        // Windows refuses to remove a folder while the walk that keeps the tree lists it.
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
        fs::remove_all(top);
        fs::remove_all(folder.path() / "old");
        SetUp();
    }
}

// A search right after a change, while the walk that keeps the tree may still run, walks it
// afresh; what changed during that walk is seen by the search after it, from the kept tree.
TEST_P(KeptTrees, SeeAChangeMadeWhileTheTreeIsBeingKept) {
    for (int i = 0; i < 200; ++i) {
        writeShortcut(top / ("Filler " + std::to_string(i)) / "weather.url", "http://weather/");
    }
    for (const TreeChange& change : kChanges) {
        SCOPED_TRACE(change.what);
        StoreCache cache(StoreCache::kKeptFor, GetParam());
        SearchSettings kept = settings;
        kept.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
        const std::vector<std::string> before = resultsOf(settings);
        ASSERT_EQ(resultsOf(kept), before);
        change.change(top);
        const std::vector<std::string> after = resultsOf(settings);
        EXPECT_NE(after, before);
        EXPECT_EQ(resultsOf(kept), after);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
        EXPECT_EQ(resultsOf(kept), after);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
        EXPECT_EQ(cache.held().stores, 1u);
        EXPECT_EQ(resultsOf(kept), after);
        // Windows refuses to remove a folder while the walk that keeps the tree lists it.
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
        fs::remove_all(top);
        fs::remove_all(folder.path() / "old");
        SetUp();
    }
}

// A tree kept by name is searched by address as afresh while its addresses are read off the
// search's thread; the tree then holds them.
TEST_P(KeptTrees, ReadTheAddressesOfATreeKeptByNameOffTheSearch) {
    writeShortcut(top / "Daily" / "paper.url", "http://news.example/");
    StoreCache cache(StoreCache::kKeptFor, GetParam());
    SearchSettings kept = settings;
    kept.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
    ASSERT_EQ(resultsOf(kept), resultsOf(settings));
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    const size_t byName = cache.held().textBytes;
    ASSERT_GT(byName, 0u);
    settings.SearchMode = kept.SearchMode = OPT_BY_URL;
    const std::vector<std::string> afresh = resultsOf(settings);
    ASSERT_FALSE(afresh.empty());
    EXPECT_EQ(resultsOf(kept), afresh);
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    EXPECT_GT(cache.held().textBytes, byName);
    EXPECT_EQ(resultsOf(kept), afresh);
}

INSTANTIATE_TEST_SUITE_P(ByWatchOrStamps, KeptTrees,
                         ::testing::Values(TreeCache::Watching::Folders,
                                           TreeCache::Watching::StampsAlone));

}  // namespace
}  // namespace wendrel
