#include "search/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "bookmarks/display_name.h"
#include "platform/lower_case.h"
#include "settings/settings_variables.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

// Bookmarks whose URL tells them apart while their Name gives the key.
BookmarkList named(std::initializer_list<std::pair<const char16_t*, const char16_t*>> items) {
    BookmarkList list;
    for (const auto& [name, tag] : items) {
        list.push_back({name, tag});
    }
    return list;
}

std::vector<std::u16string> tags(const BookmarkList& list) {
    std::vector<std::u16string> result;
    for (const Bookmark& b : list) {
        result.push_back(b.URL);
    }
    return result;
}

// The partition as the program has always run it, a key derived at every comparison: the
// order every input that does not degrade the partition must come out in.
void plainQuicksort(BookmarkList& list, int64_t lo, int64_t hi) {
    const auto key = [&](int64_t p) { return platform::toLower(displayNameView(list[p].Name)); };
    const int64_t sum = lo + hi;
    // Halves the sum, with ties going to the even position; this choice decides where equal keys
    // end up. For 0..3 the sum is 3 and its half 1 is odd, so the pivot sits at 2. For 0..1 the
    // half is 0, so it sits at 0.
    const int64_t middle = (sum % 2 == 0 || (sum / 2) % 2 == 0) ? sum / 2 : sum / 2 + 1;
    // The pivot is a copy, since a swap may move its Bookmark while the loops still compare with
    // it. The range must not be empty, because this key is read before lo and hi are compared.
    const std::u16string pivot = key(middle);
    int64_t i = lo;
    int64_t j = hi;
    while (i <= j) {
        // Both scans stop at a key equal to the pivot, so equal Bookmarks are swapped too. Four
        // equal keys x1 x2 x3 x4 become x4 x3 x2 x1 here, and the two halves then become x3 x4 and
        // x1 x2.
        while (key(i) < pivot && i < hi) {
            ++i;
        }
        while (pivot < key(j) && j > lo) {
            --j;
        }
        if (i <= j) {
            list.swapPlaces(static_cast<size_t>(i), static_cast<size_t>(j));
            ++i;
            --j;
        }
    }
    // Here j is below i, and a place left between them holds a key equal to the pivot and is
    // final. Parts with fewer than two Bookmarks get no call, which ends the recursion.
    if (lo < j) {
        plainQuicksort(list, lo, j);
    }
    if (i < hi) {
        plainQuicksort(list, i, hi);
    }
}

// Compares whole lower-case names without displayNameView, so it suits names that have neither a
// folder part nor a shortcut ending.
bool sortedByName(const BookmarkList& list) {
    return std::is_sorted(list.begin(), list.end(), [](const Bookmark& a, const Bookmark& b) {
        return platform::toLower(a.Name) < platform::toLower(b.Name);
    });
}

// Each Bookmark carries its first place as its URL, so every equal key is told apart.
BookmarkList tagged(const std::vector<std::u16string>& names) {
    BookmarkList list;
    for (const std::u16string& name : names) {
        list.push_back({name, test::u16(std::to_string(list.size()))});
    }
    return list;
}

TEST(SortBookmarks, EqualKeysComeOutInThePartitionsFixedOrder) {
    // The expected orders follow from the partition's swaps. In b a b the pivot is a at position
    // 1; swapping it with b1 gives a b1 b2, and the part 1..2 then swaps its equal keys to b2 b1.
    const struct {
        const char* label;
        BookmarkList input;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"one", named({{u"x", u"x1"}}), {u"x1"}},
        {"two equal", named({{u"x", u"x1"}, {u"x", u"x2"}}), {u"x2", u"x1"}},
        {"three equal",
         named({{u"x", u"x1"}, {u"x", u"x2"}, {u"x", u"x3"}}),
         {u"x3", u"x2", u"x1"}},
        {"four equal",
         named({{u"x", u"x1"}, {u"x", u"x2"}, {u"x", u"x3"}, {u"x", u"x4"}}),
         {u"x3", u"x4", u"x1", u"x2"}},
        {"b a b", named({{u"b", u"b1"}, {u"a", u"a"}, {u"b", u"b2"}}), {u"a", u"b2", u"b1"}},
        {"letter case and display form",
         named({{u"C:\\Fav\\News.url", u"fav"}, {u"news", u"netscape"}, {u"Apple", u"apple"}}),
         {u"apple", u"netscape", u"fav"}},
        {"prefix first, underscore before letters, accent after z",
         named({{u"\u00E9", u"e-acute"},
                {u"ab", u"ab"},
                {u"z", u"z"},
                {u"_", u"underscore"},
                {u"a", u"a"}}),
         {u"underscore", u"a", u"ab", u"z", u"e-acute"}},
        // Code unit order, not code point order: a surrogate pair sorts before U+FF41.
        {"code units beyond ASCII, in their order",
         named({{u"\uFF21", u"fullwidth-a"},
                {u"\U0001F600", u"emoji"},
                {u"a\u0100", u"a-macron"},
                {u"a\u00FF", u"a-y-diaeresis"},
                {u"a~", u"a-tilde-sign"},
                {u"\u00E9", u"e-acute"}}),
         {u"a-tilde-sign", u"a-y-diaeresis", u"a-macron", u"e-acute", u"emoji", u"fullwidth-a"}},
        {"long shared beginnings",
         named({{u"Bookmark travel video 12", u"12"},
                {u"bookmark travel video 1", u"1"},
                {u"Bookmark travel video 2", u"2"},
                {u"Bookmark travel videos", u"s"}}),
         {u"1", u"12", u"2", u"s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BookmarkList list = c.input;
        subSortBookmarks(list, 0, 0, static_cast<int64_t>(list.size()) - 1);
        EXPECT_EQ(tags(list), c.expected);
    }
}

TEST(SortBookmarks, ByAddressUsesTheDisplayFormOfTheUrl) {
    BookmarkList list = {{u"1", u"http://b.example/"},
                         {u"2", u"<not found>"},
                         {u"3", u"x\\a"},
                         {u"4", u"9.example"}};
    // Field 1 sorts by URL. The display form of x\a is a, which puts it before the h of http; the
    // raw text would come after it. The 9 and the < precede letters in code unit order.
    subSortBookmarks(list, 1, 0, 3);
    EXPECT_EQ((std::vector<std::u16string>{list[0].Name, list[1].Name, list[2].Name, list[3].Name}),
              (std::vector<std::u16string>{u"4", u"2", u"3", u"1"}));
}

TEST(SortBookmarks, SortsFarMoreThanSixteenBitPositionsCompletely) {
    // The fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937 random(7);
    BookmarkList list;
    for (int i = 0; i < 100000; ++i) {
        list.push_back({u"Title " + std::u16string(1, u'A' + random() % 26) +
                            test::u16(std::to_string(random() % 5000)),
                        {}});
    }
    // Sorted input is the partition's easy case; a run of equal keys its hard one.
    for (int i = 0; i < 20000; ++i) {
        list.push_back({u"same", {}});
    }
    subSortBookmarks(list, 0, 0, static_cast<int64_t>(list.size()) - 1);
    EXPECT_TRUE(sortedByName(list));
    subSortBookmarks(list, 0, 0, static_cast<int64_t>(list.size()) - 1);
    EXPECT_TRUE(sortedByName(list));
}

TEST(SortBookmarks, EqualKeysComeOutExactlyAsThePlainPartitionLeavesThem) {
    std::mt19937 random(2024);
    // The last rounds are large enough for parts of the sort to run on helper threads.
    for (int round = 0; round < 402; ++round) {
        // Rounds 0 to 349 have up to 300 Bookmarks, the next 50 up to 5000, and the last two at
        // least 100000. The added 1 rules out an empty list, which plainQuicksort cannot take.
        const size_t count =
            round < 400 ? 1 + random() % (round < 350 ? 300 : 5000) : 100000 + random() % 1000;
        // This limits the numbers drawn, not the keys: zero to two zero units after the number
        // give up to three keys for each. Round 400 therefore spreads its Bookmarks over at most
        // nine keys, in very long equal runs.
        const unsigned distinct = round < 400
                                      ? std::vector<unsigned>{1, 2, 3, 10, 100, 1000}[random() % 6]
                                      : (round == 400 ? 3 : 20000);
        std::vector<std::u16string> names;
        for (size_t k = 0; k < count; ++k) {
            const unsigned value = random() % distinct;
            // Letter case and the display form make equal keys of different texts (".URL" is
            // no shortcut's ending and stays in the key); a long title runs past the bytes the
            // sort keeps inline, and trailing zero units make keys that differ only where one
            // of them has ended. Some titles agree beyond the bytes a key keeps, and some are
            // held in UTF-16.
            names.push_back(std::u16string(value % 2 ? u"Folder\\Key " : u"kEY ") +
                            (value % 5 ? u"" : u"of a title that runs on past the first words ") +
                            std::u16string(value % 7 ? 0 : 300, value % 2 ? u'L' : u'l') +
                            (value % 11 ? u"" : u"\u00e9t\u00e9 ") +
                            test::u16(std::to_string(value)) + std::u16string(random() % 3, u'\0') +
                            std::vector<std::u16string>{u"", u".url", u".URL"}[value % 3]);
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " Bookmarks, "
                                        << distinct << " keys");
        BookmarkList expected = tagged(names);
        BookmarkList list = expected;
        plainQuicksort(expected, 0, static_cast<int64_t>(expected.size()) - 1);
        subSortBookmarks(list, 0, 0, static_cast<int64_t>(list.size()) - 1);
        ASSERT_EQ(list, expected);
    }
}

// Inputs on which the plain partition splits off only a few Bookmarks at a time. They must
// sort completely, and in time that an everyday collection of that size takes.
TEST(SortBookmarks, InputsThatDegradeThePartitionSortCompletely) {
    const auto title = [](size_t i) {
        // The offset gives all numbers nine digits, so text order equals number order: 100000009
        // sorts before 100000010, whereas a plain 9 would sort after 10.
        std::string digits = std::to_string(100000000 + i);
        return u"Bookmark " + test::u16(digits);
    };
    // Each family holds 80000 titles. In the organ pipe the even numbers rise from 0 to 79998,
    // then the odd ones fall from 79999 to 1, so none repeats; in the other three families each
    // number occurs twice.
    const size_t n = 40000;
    const struct {
        const char* label;
        std::function<std::u16string(size_t)> name;
        size_t count;
    } families[] = {
        {"two equal sorted runs", [&](size_t i) { return title(i % n); }, 2 * n},
        {"ascending, then descending", [&](size_t i) { return title(i < n ? i : 2 * n - 1 - i); },
         2 * n},
        {"organ pipe", [&](size_t i) { return title(i < n ? 2 * i : 2 * (2 * n - 1 - i) + 1); },
         2 * n},
        {"descending, then ascending", [&](size_t i) { return title(i < n ? n - 1 - i : i - n); },
         2 * n},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.label);
        std::vector<std::u16string> names;
        for (size_t i = 0; i < family.count; ++i) {
            names.push_back(family.name(i));
        }
        BookmarkList list = tagged(names);
        subSortBookmarks(list, 0, 0, static_cast<int64_t>(list.size()) - 1);
        EXPECT_TRUE(sortedByName(list));
        // A list that had lost or doubled a Bookmark could still be in order, so the tags are also
        // compared with those of the input. Sorting both sides as text, with 10 before 2, is
        // enough for that.
        std::vector<std::u16string> places = tags(list);
        std::sort(places.begin(), places.end());
        std::vector<std::u16string> all = tags(tagged(names));
        std::sort(all.begin(), all.end());
        EXPECT_EQ(places, all);
    }
}

// The candidates in the order the ordering step gave them, each key beside its Bookmark.
BookmarkList inOrder(const BookmarkList& candidates, const std::optional<CandidateKeys>& sorted) {
    if (!sorted) {
        return candidates;
    }
    EXPECT_EQ(sorted->order.size(), candidates.size());
    EXPECT_EQ(sorted->keys.size(), candidates.size());
    BookmarkList list;
    // Here order holds places in candidates, while keys already stand in sorted order. With the
    // order 1, 0 the first round takes candidates[1] and checks keys[0] against a key newly made
    // from that Bookmark.
    for (size_t p = 0; p < sorted->order.size(); ++p) {
        list.push_back(candidates[sorted->order[p]]);
        EXPECT_EQ(sorted->keys[p], candidateKeys({list.back()}, sorted->field).keys[0]);
    }
    return list;
}

class OrderCandidates : public ::testing::Test {
  protected:
    void TearDown() override { test::testSettings = SettingsVariables{}; }
};

TEST_F(OrderCandidates, ChoosesTheFieldAndLogsTheChoice) {
    const struct {
        int16_t sortMode;
        int16_t searchMode;
        const char* choiceLine;  // nullptr: none
        std::vector<std::u16string> order;
    } cases[] = {
        {OPT_BY_NAME, OPT_BY_URL, "$ Sorting by NAME", {u"a", u"b"}},
        {OPT_BY_URL, OPT_BY_BOTH, "$ Sorting by URL", {u"b", u"a"}},
        {OPT_AS_SEARCHED, OPT_BY_URL, "$ Sorting as Searched", {u"b", u"a"}},
        {OPT_AS_SEARCHED, OPT_BY_BOTH, "$ Sorting as Searched", {u"a", u"b"}},
        {2, OPT_BY_NAME, nullptr, {u"b", u"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortMode * 10 + c.searchMode);
        test::DebugLogCapture log;
        test::testSettings.SortMode = c.sortMode;
        test::testSettings.SearchMode = c.searchMode;
        BookmarkList candidates = {{u"b", u"http://a"}, {u"a", u"http://b"}};
        const BookmarkList sorted =
            inOrder(candidates, orderCandidates(candidates, test::testSettings.SortMode,
                                                test::testSettings.SearchMode));
        EXPECT_EQ((std::vector<std::u16string>{sorted[0].Name, sorted[1].Name}), c.order);
        std::vector<std::string> expected;
        if (c.choiceLine) {
            expected.push_back(c.choiceLine);
        }
        expected.push_back("+ Start Matrix sorting: <stamp>");
        expected.push_back("- Matrix sorting Done: <stamp>");
        EXPECT_EQ(log.linesWithoutStamps(), expected);
    }
}

TEST_F(OrderCandidates, ByAddressAfterSearchByNameReadsMissingAddressesFirst) {
    test::TempFolder folder;
    folder.write("Zed.url", "[InternetShortcut]\nURL=http://a.example/\n");
    folder.write("Alpha.url", "[InternetShortcut]\nURL=http://z.example/\n");
    test::testSettings.SortMode = OPT_BY_URL;
    test::testSettings.SearchMode = OPT_BY_NAME;
    BookmarkList candidates = {{folder.programPath("Alpha.url"), u""},
                               {folder.programPath("Zed.url"), u""},
                               {folder.programPath("Gone.url"), u""},
                               {u"Netscape title", u"http://m.example/"}};
    const BookmarkList sorted = inOrder(
        candidates,
        orderCandidates(candidates, test::testSettings.SortMode, test::testSettings.SearchMode));
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].URL, u"<not found>");
    EXPECT_EQ(sorted[1].URL, u"http://a.example/");
    EXPECT_EQ(sorted[2].URL, u"http://m.example/");
    EXPECT_EQ(sorted[3].URL, u"http://z.example/");
}

}  // namespace
}  // namespace wendrel
