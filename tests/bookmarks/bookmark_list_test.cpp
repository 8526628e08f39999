/*
 * Checks that a BookmarkList gives back the names and addresses put into it, and that text copied
 * or shared into another list survives when the source list is cleared and refilled. Expected
 * contents are built afresh by numbered, so whole lists can be compared for equality.
 */
#include "bookmarks/bookmark_list.h"

#include <gtest/gtest.h>

#include <string>

namespace wendrel {
namespace {

BookmarkList numbered(size_t count, const std::u16string& stem) {
    BookmarkList list;
    for (size_t k = 0; k < count; ++k) {
        const std::string digits = std::to_string(k);
        const std::u16string number(digits.begin(), digits.end());
        list.push_back({stem + number, u"http://x/" + number});
    }
    return list;
}

TEST(BookmarkList, FieldsReadBackAsWrittenWhicheverWayTheyAreHeld) {
    const std::u16string wide = u"\u00c9t\u00e9 \u4e2d";
    const std::u16string large(3 << 20, u'x');  // beyond one block of room
    const BookmarkList list = {{u"plain", wide}, {u"", u""}, {large, u"a"}};
    EXPECT_TRUE(list.name(0).isAscii());
    EXPECT_FALSE(list.url(0).isAscii());
    EXPECT_EQ(list[0], (Bookmark{u"plain", wide}));
    EXPECT_EQ(list[1], Bookmark{});
    EXPECT_EQ(list[2], (Bookmark{large, u"a"}));
    EXPECT_EQ(FieldText(std::string_view("abc")), FieldText(std::u16string_view(u"abc")));
    EXPECT_FALSE(FieldText(std::string_view("abc")) == FieldText(std::u16string_view(u"abd")));
}

// Results shares the kept candidates' text; the next search clears and refills Candidates
// while Results still shows the last one's.
TEST(BookmarkList, SharedBookmarksOutliveTheRefillOfTheListTheyCameFrom) {
    BookmarkList candidates = numbered(50000, u"first \u00e9 ");
    const BookmarkList expected = numbered(50000, u"first \u00e9 ");
    BookmarkList results;
    for (int search = 0; search < 3; ++search) {
        results.clear();
        for (size_t i = 0; i < candidates.size(); ++i) {
            results.appendShared(candidates, i);
        }
        candidates.clear();
        // The refill is longer than the first filling and has other titles, so text in results
        // that was overwritten in place would show up in the comparison.
        candidates = numbered(60000, u"next ");
        ASSERT_EQ(results, expected);
        candidates = expected;
    }
    // A change to one list must stay in it: candidates equals expected again after the last round
    // and has to keep its first entry.
    results.setUrl(0, u"http://changed/");
    EXPECT_EQ(results[0].URL, u"http://changed/");
    EXPECT_EQ(candidates[0], expected[0]);
}

TEST(BookmarkList, ACopyKeepsItsTextWhenTheOriginalIsRefilled) {
    BookmarkList original = numbered(1000, u"title ");
    const BookmarkList copy = original;
    original.clear();
    original = numbered(1000, u"other ");
    EXPECT_EQ(copy, numbered(1000, u"title "));
    original.truncate(10);
    // Places 0 and 9 are the first and last left after the truncation, so "other 9" moves to the
    // front.
    original.swapPlaces(0, 9);
    EXPECT_EQ(original.size(), 10u);
    EXPECT_EQ(original[0].Name, u"other 9");
}

}  // namespace
}  // namespace wendrel
