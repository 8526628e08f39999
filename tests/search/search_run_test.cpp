#include "support/search_shown.h"

#include <gtest/gtest.h>

#include "settings/settings_variables.h"
#include "support/debug_log_capture.h"
#include "support/recording_view.h"
#include "support/search_log.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::shortcutFile;
using test::u8;

// One matching shortcut per folder level, so the walk's order does not depend on the order in
// which the file system lists siblings.
class SearchRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fav.write("News.url", shortcutFile("http://news.example/"));
        fav.write("A/Daily News.url", shortcutFile("http://daily.example/"));
        fav.write("A/B/news.url", shortcutFile("http://other.example/"));
        fav.write("A/B/C/Gadgets.url", shortcutFile("http://gadgets.example/news-feed"));
        fav.write("A/B/C/notes.txt", "news");
        test::testSettings = SettingsVariables{};
        test::testSettings.DoMSIE = OPT_YES;
        test::testSettings.MSIEMain = fav.programPath() + u"\\";
    }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    std::vector<std::string> expectedLog(const std::string& searching, int candidates,
                                         const std::string& sorting, int entries) const {
        std::vector<std::string> lines;
        if (!searching.empty()) {
            lines.push_back("$ " + searching);
        }
        for (const auto& more :
             {test::favoritesPassLines(test::testSettings.MSIEMain),
              test::listingLines(candidates, sorting, static_cast<size_t>(entries))}) {
            lines.insert(lines.end(), more.begin(), more.end());
        }
        return lines;
    }

    test::TempFolder fav;
    test::RecordingView view;
    SearchLists lists;
};

TEST_F(SearchRun, EndsInTheEntriesAndLogLinesOfEachSearchFieldAndSortMode) {
    const struct {
        const char* label;
        int16_t searchMode;
        int16_t sortMode;
        std::vector<std::string> entries;
        std::vector<std::string> log;
    } cases[] = {
        {"by name, as searched",
         OPT_BY_NAME,
         OPT_AS_SEARCHED,
         {"Daily News  -  http://daily.example/", "news  -  http://other.example/"},
         expectedLog("Searching by NAME", 3, "Sorting as Searched", 2)},
        {"by address, as searched",
         OPT_BY_URL,
         OPT_AS_SEARCHED,
         {"http://gadgets.example/news-feed  -  Gadgets", "http://news.example/  -  News"},
         expectedLog("Searching by URL", 2, "Sorting as Searched", 2)},
        {"by both, sorted by name",
         OPT_BY_BOTH,
         OPT_BY_NAME,
         {"Daily News  -  http://daily.example/", "Gadgets  -  http://gadgets.example/news-feed",
          "news  -  http://other.example/"},
         expectedLog("Searching by BOTH", 4, "Sorting by NAME", 3)},
        {"by name, sorted by address: addresses read first",
         OPT_BY_NAME,
         OPT_BY_URL,
         {"http://daily.example/  -  Daily News", "http://news.example/  -  News",
          "http://other.example/  -  news"},
         expectedLog("Searching by NAME", 3, "Sorting by URL", 3)},
        {"by both, sorted by address",
         OPT_BY_BOTH,
         OPT_BY_URL,
         {"http://daily.example/  -  Daily News", "http://gadgets.example/news-feed  -  Gadgets",
          "http://news.example/  -  News", "http://other.example/  -  news"},
         expectedLog("Searching by BOTH", 4, "Sorting by URL", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.SearchMode = c.searchMode;
        test::testSettings.SortMode = c.sortMode;
        view = test::RecordingView{};
        view.text = u"News";
        test::DebugLogCapture log;
        test::searchAndShow(view, lists);
        EXPECT_EQ(view.entryTexts(), c.entries);
        EXPECT_EQ(log.linesWithoutStamps(), c.log);
        EXPECT_EQ(lists.Results.size(), c.entries.size());
        EXPECT_EQ(view.text, u"News");
        EXPECT_EQ(view.calls, (std::vector<std::string>{"replaceResultEntries",
                                                        "searchOutOfTabOrder", "hidePreferences",
                                                        "showList", "select 0", "focusList"}));
    }
}

TEST_F(SearchRun, NoMatchClearsTheSearchBarAndKeepsTheEarlierResults) {
    view.text = u"News";
    test::searchAndShow(view, lists);
    ASSERT_EQ(lists.Results.size(), 2u);
    const std::vector<std::u16string> earlierEntries = view.entries;

    view.calls.clear();
    view.text = u"zzz";
    test::DebugLogCapture log;
    test::searchAndShow(view, lists);
    EXPECT_EQ(log.linesWithoutStamps(),
              (std::vector<std::string>{
                  "$ Searching by NAME", "$ Reading MSIE Dir: " + u8(test::testSettings.MSIEMain),
                  "+ Start Directory Reading: <stamp>", "- Directory Reading Done: <stamp>",
                  "! No matches found!"}));
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"searchInTabOrder", "clearSearchText", "focusSearchText"}));
    EXPECT_EQ(view.text, u"");
    EXPECT_EQ(lists.Candidates, BookmarkList{Bookmark{}});
    EXPECT_EQ(lists.Results.size(), 2u);
    EXPECT_EQ(view.entries, earlierEntries);
}

TEST_F(SearchRun, NoSourceOrNoValidSearchFieldFindsNothing) {
    const struct {
        const char* label;
        int16_t searchMode;
        int16_t doMsie;
        std::vector<std::string> log;
    } cases[] = {
        {"every source off", OPT_BY_NAME, OPT_NO, {"$ Searching by NAME", "! No matches found!"}},
        {"flag 0 is not on", OPT_BY_NAME, 0, {"$ Searching by NAME", "! No matches found!"}},
        {"search field out of range",
         5,
         OPT_YES,
         {"$ Reading MSIE Dir: " + u8(test::testSettings.MSIEMain),
          "+ Start Directory Reading: <stamp>", "- Directory Reading Done: <stamp>",
          "! No matches found!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.SearchMode = c.searchMode;
        test::testSettings.DoMSIE = c.doMsie;
        view.text = u"news";
        test::DebugLogCapture log;
        test::searchAndShow(view, lists);
        EXPECT_EQ(log.linesWithoutStamps(), c.log);
        EXPECT_EQ(view.text, u"");
        EXPECT_FALSE(view.listVisible);
    }
}

TEST_F(SearchRun, SameFolderAsMainAndAlternateFindsEveryShortcutTwice) {
    test::testSettings.DoMSIEEx = OPT_YES;
    test::testSettings.MSIEAlt = test::testSettings.MSIEMain;
    test::testSettings.SortMode = 2;  // only an edited store holds it: the sources' own order stays
    test::testSettings.SearchMode = OPT_BY_URL;
    view.text = u"gadgets";
    test::searchAndShow(view, lists);
    // The first copy went on to Results; the dropped second one stays behind in Candidates.
    ASSERT_EQ(lists.Candidates.size(), 2u);
    ASSERT_EQ(lists.Results.size(), 1u);
    EXPECT_EQ(lists.Candidates[1], lists.Results[0]);
    // The both rule drops the second copy, which shares its address with the first.
    EXPECT_EQ(view.entryTexts(),
              std::vector<std::string>{"http://gadgets.example/news-feed  -  Gadgets"});
}

// Under an out-of-range sort mode the both rule compares addresses that a search by name never
// read, so every candidate is dropped: the window goes back to an empty search bar instead of
// showing a list with nothing to select.
TEST_F(SearchRun, NothingSurvivingDeduplicationLeavesTheSearchBarUsable) {
    test::testSettings.SortMode = 2;
    view.text = u"news";
    test::DebugLogCapture log;
    test::searchAndShow(view, lists);
    EXPECT_TRUE(lists.Results.empty());
    EXPECT_TRUE(view.entries.empty());
    EXPECT_FALSE(view.listVisible);
    EXPECT_EQ(view.text, u"");
    const std::vector<std::string> lines = log.linesWithoutStamps();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "$ Building combo for 0 match[es] found!");
    EXPECT_EQ(lines.back(), "! No matches found!");
    EXPECT_EQ(view.calls.back(), "focusSearchText");
}

}  // namespace
}  // namespace wendrel
