// The "Browsers" step over stores the test writes: a Firefox places.sqlite and Chromium-family
// Bookmarks and AccountBookmarks files, each searched once, side by side, in the fixed order.

#include "search/browsers_step.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/search_run.h"
#include "search/store_cache.h"
#include "sources/browser_profile.h"
#include "support/debug_log_capture.h"
#include "support/places_store.h"
#include "support/search_log.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;

const Browser& browserNamed(std::u16string_view name) {
    for (const Browser& browser : kBrowsers) {
        if (browser.name == name) {
            return browser;
        }
    }
    throw std::logic_error("no such browser");
}

// A Chromium "Bookmarks" file with one bookmark on the bar for each title.
std::string chromiumFile(const std::vector<std::string>& titles) {
    std::string children;
    for (const std::string& title : titles) {
        children += std::string(children.empty() ? "" : ",") + R"({"type":"url","name":")" + title +
                    R"(","url":"https://)" + std::to_string(children.size()) + R"(.example/"})";
    }
    return R"({"roots":{"bookmark_bar":{"type":"folder","children":[)" + children +
           R"(]},"other":{"type":"folder","children":[]},"synced":{"type":"folder","children":[]}},"version":1})";
}

class BrowsersStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            test::PlacesStore places(folder.makeFolder("ff/work") / "places.sqlite");
            places.addBookmark(test::PlacesStore::kMenu, 0, "Firefox news", "https://f1/");
            places.addBookmark(test::PlacesStore::kToolbar, 0, "Weather", "https://f2/");
            places.addBookmark(test::PlacesStore::kToolbar, 1, "More news", "https://f3/");
            places.checkpoint();
        }
        folder.write("chromium/Default/Bookmarks", chromiumFile({"Chromium news", "Maps"}));
        folder.write("chromium/Default/AccountBookmarks", chromiumFile({"Account news"}));
        folder.write("chromium/Profile 2/EncryptedAccountBookmarks", "\x01\x02");
        folder.write("brave/Default/Bookmarks", chromiumFile({"Brave news", "Last news"}));

        FoundProfiles found;
        found.profiles = {
            {&browserNamed(u"Firefox"), u"Work", folder.programPath("ff/work"), u"work", true, {}},
            {&browserNamed(u"Chromium"),
             u"Person 1",
             folder.programPath("chromium/Default"),
             u"Default",
             true,
             {}},
            {&browserNamed(u"Chromium"),
             u"Travel",
             folder.programPath("chromium/Profile 2"),
             u"Profile 2",
             true,
             {}},
            {&browserNamed(u"Brave"),
             u"Me",
             folder.programPath("brave/Default"),
             u"Default",
             true,
             {}},
        };
        found.stores = {
            {0, ProfileStoreKind::Places, folder.programPath("ff/work/places.sqlite"), {}},
            {1, ProfileStoreKind::Bookmarks, folder.programPath("chromium/Default/Bookmarks"), {}},
            {1,
             ProfileStoreKind::AccountBookmarks,
             folder.programPath("chromium/Default/AccountBookmarks"),
             {}},
            {2, ProfileStoreKind::EncryptedAccountBookmarks,
             folder.programPath("chromium/Profile 2/EncryptedAccountBookmarks"),
             u" (encrypted by the browser)"},
            {3, ProfileStoreKind::Bookmarks, folder.programPath("brave/Default/Bookmarks"), {}},
        };
        stores = found.stores;
        settings.SearchMode = OPT_BY_NAME;
        settings.SortMode = OPT_AS_SEARCHED;
        settings.Profiles = std::make_shared<const FoundProfiles>(std::move(found));
    }

    // The candidates' titles in the order found, each with the profile it came from, and the
    // log without its stamps.
    std::vector<std::string> search(std::vector<std::string>* lines = nullptr) {
        const test::DebugLogCapture capture;
        DebugLog log(true);
        SearchLists lists;
        subSearch(u"news", settings, log, lists);
        std::vector<std::string> found;
        for (const Bookmark& bookmark : lists.Candidates) {
            found.push_back(u8(bookmark.Name) + " @ " +
                            (bookmark.Source
                                 ? u8(bookmark.Source->browser + u"/" + bookmark.Source->profile +
                                      u" " + bookmark.Source->store)
                                 : std::string("none")));
            // Firefox names its roots; these Chromium files' roots have no names.
            const std::u16string root = bookmark.Name == u"Firefox news" ? u"Bookmarks Menu"
                                        : bookmark.Name == u"More news"  ? u"Bookmarks Toolbar"
                                                                         : u"";
            EXPECT_EQ(bookmark.Folder, root) << u8(bookmark.Name);
        }
        if (lines != nullptr) {
            *lines = capture.linesWithoutStamps();
        }
        return found;
    }

    std::string at(size_t store) const { return u8(stores[store].path); }
    std::vector<std::string> readingLines(size_t store) const {
        return test::bookmarkFilePassLines("Netscape", stores[store].path);
    }

    test::TempFolder folder;
    SearchSettings settings;
    std::vector<ProfileStore> stores;
};

TEST_F(BrowsersStepTest, EveryStoreOnceInTheFixedOrderWithItsBrowserAndProfile) {
    const std::vector<std::string> expected = {
        "Firefox news @ Firefox/Work " + at(0),
        "More news @ Firefox/Work " + at(0),
        "Chromium news @ Chromium/Person 1 " + at(1),
        "Account news @ Chromium/Person 1 " + at(2),
        "Brave news @ Brave/Me " + at(4),
        "Last news @ Brave/Me " + at(4),
    };
    std::vector<std::string> expectedLines = {"$ Searching by NAME"};
    for (const size_t store : {0, 1, 2}) {
        const std::vector<std::string> pass = readingLines(store);
        expectedLines.insert(expectedLines.end(), pass.begin(), pass.end());
    }
    expectedLines.push_back("$ Store not read: " + at(3) + " (encrypted by the browser)");
    const std::vector<std::string> last = readingLines(4);
    expectedLines.insert(expectedLines.end(), last.begin(), last.end());
    const std::vector<std::string> listing = test::listingLines(6, "Sorting as Searched", 6);
    expectedLines.insert(expectedLines.end(), listing.begin(), listing.end());
    // However the threads run, every search gives the same Results and lines.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::string> lines;
        EXPECT_EQ(search(&lines), expected);
        EXPECT_EQ(lines, expectedLines);
    }
}

TEST_F(BrowsersStepTest, AStoreALocationInUseNamesIsReadOnlyThereAndOneSwitchedOffNotAtAll) {
    settings.BrowserSwitches[stores[4].path] = false;
    settings.BrowserSwitches[stores[1].path] = true;
    // The same file by another spelling of its path.
    settings.NetscapeAlt = folder.programPath("ff/work/../work/./places.sqlite");
    settings.DoNetscapeEx = OPT_YES;
    std::vector<std::string> lines;
    // The slot's bookmarks name the store it is, as the step's would.
    EXPECT_EQ(search(&lines), (std::vector<std::string>{
                                  "Firefox news @ Firefox/Work " + at(0),
                                  "More news @ Firefox/Work " + at(0),
                                  "Chromium news @ Chromium/Person 1 " + at(1),
                                  "Account news @ Chromium/Person 1 " + at(2),
                              }));
    std::vector<std::string> expectedLines = {"$ Searching by NAME"};
    const std::vector<std::string> slot =
        test::bookmarkFilePassLines("Netscape", settings.NetscapeAlt);
    expectedLines.insert(expectedLines.end(), slot.begin(), slot.end());
    for (const size_t store : {1, 2}) {
        const std::vector<std::string> pass = readingLines(store);
        expectedLines.insert(expectedLines.end(), pass.begin(), pass.end());
    }
    expectedLines.push_back("$ Store not read: " + at(3) + " (encrypted by the browser)");
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedLines.size()),
              expectedLines);

    // So they do with the step off, and a slot's file that is no store names none.
    settings.DoBrowsers = OPT_NO;
    EXPECT_EQ(search(), (std::vector<std::string>{"Firefox news @ Firefox/Work " + at(0),
                                                  "More news @ Firefox/Work " + at(0)}));
    settings.DoBrowsers = OPT_YES;
    settings.NetscapeMain = folder.programPath("chromium/Profile 2/Bookmarks");
    folder.write("chromium/Profile 2/Bookmarks", chromiumFile({"Unlisted news"}));
    settings.DoNetscape = OPT_YES;
    EXPECT_EQ(search().front(), "Unlisted news @ none");

    // A location switched off in the settings names no store.
    settings.DoNetscape = OPT_NO;
    settings.DoNetscapeEx = OPT_NO;
    EXPECT_EQ(search().front(), "Firefox news @ Firefox/Work " + at(0));
}

TEST_F(BrowsersStepTest, TheStepOffOrWithoutAStoreWritesNothingAndChangesNoResult) {
    folder.write("hot.adr",
                 "Opera Hotlist version 2.0\n\n#URL\n\tNAME=Opera news\n\tURL=https://o/\n\n");
    settings.DoOpera = OPT_YES;
    settings.OperaMain = folder.programPath("hot.adr");
    const std::shared_ptr<const FoundProfiles> profiles = settings.Profiles;
    settings.DoBrowsers = OPT_NO;
    std::vector<std::string> off;
    const std::vector<std::string> foundOff = search(&off);
    EXPECT_EQ(foundOff, std::vector<std::string>{"Opera news @ none"});
    settings.DoBrowsers = OPT_YES;
    for (const std::shared_ptr<const FoundProfiles>& none :
         {std::shared_ptr<const FoundProfiles>(), std::make_shared<const FoundProfiles>()}) {
        settings.Profiles = none;
        std::vector<std::string> lines;
        EXPECT_EQ(search(&lines), foundOff);
        EXPECT_EQ(lines, off);
    }
    // Every store switched off is no store either.
    settings.Profiles = profiles;
    for (const ProfileStore& store : stores) {
        settings.BrowserSwitches[store.path] = false;
    }
    std::vector<std::string> lines;
    EXPECT_EQ(search(&lines), foundOff);
    EXPECT_EQ(lines, off);
}

// With the stores kept between searches, a slot's bookmarks still name the store it is, at the
// first search, which reads it, and at the next, which finds it kept.
TEST_F(BrowsersStepTest, AKeptSlotsBookmarksNameTheStoreItIs) {
    settings.Stores = std::make_shared<StoreCache>();
    settings.DoBrowsers = OPT_NO;
    settings.NetscapeMain = stores[0].path;
    settings.DoNetscape = OPT_YES;
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        EXPECT_EQ(this->search(), (std::vector<std::string>{"Firefox news @ Firefox/Work " + at(0),
                                                            "More news @ Firefox/Work " + at(0)}));
        ASSERT_TRUE(settings.Stores->wholeReadsDoneWithin(std::chrono::seconds(20)));
        EXPECT_EQ(settings.Stores->held().stores, 1u);
    }
}

// The stores' bookmarks meet the match test the slots' meet: every word, in any order.
TEST_F(BrowsersStepTest, EveryWordHoldsForTheStoresToo) {
    settings.EveryWord = OPT_YES;
    DebugLog log(false);
    SearchLists lists;
    subSearch(u"news more", settings, log, lists);
    std::vector<std::u16string> names;
    for (const Bookmark& bookmark : lists.Candidates) {
        names.push_back(bookmark.Name);
    }
    EXPECT_EQ(names, std::vector<std::u16string>{u"More news"});
}

}  // namespace
}  // namespace wendrel
