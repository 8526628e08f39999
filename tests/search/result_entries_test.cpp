#include "search/result_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "settings/settings_variables.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"
#include "window/search_display.h"

namespace wendrel {
namespace {

class ResultEntries : public ::testing::Test {
  protected:
    void TearDown() override { test::testSettings = SettingsVariables{}; }
};

TEST_F(ResultEntries, DeduplicationKeepsTheFirstOfEachRunByTheChosenRule) {
    const struct {
        const char* label;
        int16_t sortMode;
        int16_t searchMode;
        BookmarkList candidates;
        BookmarkList kept;
    } cases[] = {
        {"name rule: a shortcut and a title with one key",
         OPT_BY_NAME,
         OPT_BY_NAME,
         {{u"C:\\Fav\\News.url", u"u1"}, {u"news", u"u2"}, {u"NEWS", u"u3"}},
         {{u"C:\\Fav\\News.url", u"u1"}}},
        {"address rule folds case",
         OPT_BY_URL,
         OPT_BY_NAME,
         {{u"a", u"HTTP://X/"}, {u"b", u"http://x/"}},
         {{u"a", u"HTTP://X/"}}},
        {"as searched by address takes the address rule",
         OPT_AS_SEARCHED,
         OPT_BY_URL,
         {{u"a", u"http://x/"}, {u"b", u"http://x/"}, {u"c", u"http://y/"}},
         {{u"a", u"http://x/"}, {u"c", u"http://y/"}}},
        {"both rule: a shared address drops",
         OPT_AS_SEARCHED,
         OPT_BY_BOTH,
         {{u"a", u"u1"}, {u"b", u"u1"}, {u"c", u"u2"}},
         {{u"a", u"u1"}, {u"c", u"u2"}}},
        {"both rule compares addresses exactly",
         OPT_AS_SEARCHED,
         OPT_BY_BOTH,
         {{u"a", u"HTTP://X/"}, {u"b", u"http://x/"}},
         {{u"a", u"HTTP://X/"}, {u"b", u"http://x/"}}},
        {"both rule: first kept needs a name and an address",
         OPT_AS_SEARCHED,
         OPT_BY_BOTH,
         {{u"", u"u1"}, {u"a", u""}, {u"b", u"u2"}},
         {{u"b", u"u2"}}},
        {"long titles told apart past the bytes a key keeps",
         OPT_BY_NAME,
         OPT_BY_NAME,
         {{std::u16string(300, u'a') + u"1", u"u1"},
          {std::u16string(300, u'A') + u"1", u"u2"},
          {std::u16string(300, u'a') + u"2", u"u3"},
          {std::u16string(256, u'a'), u"u4"},
          {std::u16string(256, u'a'), u"u5"}},
         {{std::u16string(300, u'a') + u"1", u"u1"},
          {std::u16string(300, u'a') + u"2", u"u3"},
          {std::u16string(256, u'a'), u"u4"}}},
        {"empty key never kept by the name rule",
         OPT_BY_NAME,
         OPT_BY_URL,
         {{u"", u"u1"}, {u"C:\\Fav\\", u"u2"}, {u"t", u"u3"}},
         {{u"t", u"u3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.SortMode = c.sortMode;
        test::testSettings.SearchMode = c.searchMode;
        BookmarkList results = {{u"stale", u"stale"}};
        BookmarkList candidates = c.candidates;
        undupCandidates(candidates, results, test::testSettings.SortMode,
                        test::testSettings.SearchMode);
        EXPECT_EQ(results, c.kept);

        // The keys the ordering step hands on give the same Results; keys of the other field,
        // or of another list, are not taken for the rule's.
        const bool byUrl = c.sortMode == OPT_BY_URL ||
                           (c.sortMode == OPT_AS_SEARCHED && c.searchMode == OPT_BY_URL);
        const int16_t field = byUrl ? kSortByUrl : kSortByName;
        const int16_t otherField = byUrl ? kSortByName : kSortByUrl;
        BookmarkList shorter = c.candidates;
        shorter.pop_back();
        for (const CandidateKeys& keys :
             {candidateKeys(c.candidates, field), candidateKeys(c.candidates, otherField),
              candidateKeys(shorter, field)}) {
            results = {{u"stale", u"stale"}};
            candidates = c.candidates;
            undupCandidates(candidates, results, test::testSettings.SortMode,
                            test::testSettings.SearchMode, keys);
            EXPECT_EQ(results, c.kept);
        }

        // Candidates stored in another order and the sort's order of their places give the
        // same Results, and the candidates stay as they were.
        CandidateKeys sorted = candidateKeys(c.candidates, field);
        BookmarkList stored;
        for (size_t p = c.candidates.size(); p-- > 0;) {
            stored.push_back(c.candidates[p]);
        }
        const BookmarkList storedBefore = stored;
        for (size_t p = 0; p < stored.size(); ++p) {
            sorted.order.push_back(stored.size() - 1 - p);
        }
        results = {{u"stale", u"stale"}};
        undupCandidates(stored, results, test::testSettings.SortMode, test::testSettings.SearchMode,
                        sorted);
        EXPECT_EQ(results, c.kept);
        EXPECT_EQ(stored, storedBefore);
    }
}

// Enough candidates for the comparisons to run in stretches on several threads: the kept ones,
// and their order, are those that comparing one by one with the last kept gives.
TEST_F(ResultEntries, ManyCandidatesKeepTheSameFirstOfEachRunAsOneByOne) {
    std::mt19937 random(22);
    BookmarkList candidates;
    for (size_t k = 0; k < 240000; ++k) {
        const unsigned value = random() % 30000;
        // Runs of equal keys from letter case, the display form and titles that agree past
        // the bytes a key keeps; some keys empty, some in UTF-16.
        const std::u16string title = std::u16string(value % 2 ? u"Folder\\Key " : u"kEY ") +
                                     std::u16string(value % 7 ? 0 : 300, value % 2 ? u'L' : u'l') +
                                     (value % 11 ? u"" : u"\u00e9t\u00e9 ") +
                                     test::u16(std::to_string(value)) +
                                     std::vector<std::u16string>{u"", u".url", u".URL"}[value % 3];
        const std::u16string address = u"http://Site" + test::u16(std::to_string(value % 900)) +
                                       (value % 4 ? u"/" : u"\\PAGE");
        candidates.push_back({value % 97 == 0 ? std::u16string() : title, address});
    }
    for (const int16_t sortMode : {OPT_BY_NAME, OPT_BY_URL}) {
        SCOPED_TRACE(sortMode);
        test::testSettings.SortMode = sortMode;
        test::testSettings.SearchMode = OPT_BY_NAME;
        const int16_t field = sortMode == OPT_BY_URL ? kSortByUrl : kSortByName;
        for (const bool sortedFirst : {true, false}) {
            SCOPED_TRACE(sortedFirst ? "sorted" : "as stored");
            BookmarkList list = candidates;
            if (sortedFirst) {
                subSortBookmarks(list, field, 0, static_cast<int64_t>(list.size()) - 1);
            }
            BookmarkList oneByOne;
            undupCandidates(list, oneByOne, test::testSettings.SortMode,
                            test::testSettings.SearchMode);
            ASSERT_LT(oneByOne.size(), list.size());

            BookmarkList results = {{u"stale", u"stale"}};
            undupCandidates(list, results, test::testSettings.SortMode,
                            test::testSettings.SearchMode, candidateKeys(list, field));
            EXPECT_EQ(results, oneByOne);

            // The same candidates stored backwards, with the order of their places.
            BookmarkList stored;
            for (size_t p = list.size(); p-- > 0;) {
                stored.appendCopy(list, p);
            }
            CandidateKeys keys = candidateKeys(list, field);
            for (size_t p = 0; p < stored.size(); ++p) {
                keys.order.push_back(stored.size() - 1 - p);
            }
            results = {{u"stale", u"stale"}};
            undupCandidates(stored, results, test::testSettings.SortMode,
                            test::testSettings.SearchMode, keys);
            EXPECT_EQ(results, oneByOne);
        }
    }
}

TEST_F(ResultEntries, EntryFormFollowsTheSortFieldAndNameFirstEntriesGetTheirAddress) {
    test::TempFolder fav;
    fav.write("Daily.url", "[InternetShortcut]\nURL=http://daily/\n");
    const std::u16string shortcut = fav.programPath("Daily.url");
    const std::u16string unreadable = fav.programPath("Gone.url");
    const struct {
        int16_t sortMode;
        int16_t searchMode;
        std::vector<std::string> entries;
    } cases[] = {
        {OPT_BY_NAME, OPT_BY_URL, {"Daily  -  http://daily/", "Gone  -  <not found>", "T  -  u"}},
        {OPT_AS_SEARCHED,
         OPT_BY_BOTH,
         {"Daily  -  http://daily/", "Gone  -  <not found>", "T  -  u"}},
        {OPT_BY_URL, OPT_BY_NAME, {"  -  Daily", "  -  Gone", "u  -  T"}},
        {OPT_AS_SEARCHED, OPT_BY_URL, {"  -  Daily", "  -  Gone", "u  -  T"}},
        {9, OPT_BY_NAME, {"  -  Daily", "  -  Gone", "u  -  T"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortMode * 10 + c.searchMode);
        test::testSettings.SortMode = c.sortMode;
        test::testSettings.SearchMode = c.searchMode;
        SearchLists lists;
        lists.Results = {{shortcut, u""}, {unreadable, u""}, {u"T", u"u"}};
        const bool nameFirst = nameFirstEntries(c.sortMode, c.searchMode);
        buildEntries(lists.Results, nameFirst);
        test::RecordingView view;
        view.entries = {u"old 1", u"old 2", u"old 3", u"old 4"};
        view.selected = 3;
        showSearchOutcome(SearchOutcome{true, nameFirst, {}}, lists, view);
        EXPECT_EQ(view.entryTexts(), c.entries);
        EXPECT_EQ(view.selected, 0);
        EXPECT_TRUE(view.listVisible);
        EXPECT_FALSE(view.preferencesVisible);
        EXPECT_FALSE(view.searchInTabOrder);
    }
}

}  // namespace
}  // namespace wendrel
