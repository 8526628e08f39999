/*
 * Checks how a candidate is matched against the query and stored in the caller's list. The
 * collector gets a query that is already in lower case, folds each field itself and reads the
 * search mode from the global modMain. It keeps one spare slot at the end of the list, which
 * finish removes.
 */
#include "search/candidate_collector.h"

#include <gtest/gtest.h>

#include "platform/lower_case.h"
#include "settings/settings_variables.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(MatchTest, FieldContainsTheQueryFoldedToLowerCase) {
    // Spaces in the query count, so "news " needs something after the word. In "aaab" the match
    // for "aab" starts at the second letter, inside a failed first try.
    const struct {
        std::u16string field;
        std::u16string typed;
        bool contains;
    } cases[] = {
        {u"Daily NEWS", u"News", true},
        {u"Daily news site", u"news ", true},
        {u"Daily news", u"news ", false},
        {u"", u"a", false},
        {u"abc", u"abcd", false},
        {u"aaab", u"aab", true},
        {u"\u00C9cole", u"\u00E9co", true},
        {u"\u212Aelvin", u"kelvin", true},  // a sign that folds onto an ASCII letter
        {u"Kelvin", u"\u212Aelvin", true},  // the typed text folds the same way
        {u"cafe", u"caf\u00E9", false},
        {u"Tools [Admin]", u"[admin]", true},
        {u"A_Z", u"a_z", true},
        {u"@[`{", u"`{", true},  // neighbours of the letters stay as they are
    };
    BookmarkList candidates;
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.field) + " / " + test::u8(c.typed));
        // The caller folds the query; the collector folds only the field.
        const CandidateCollector collector(platform::toLower(c.typed), candidates);
        EXPECT_EQ(collector.containsQuery(c.field), c.contains);
    }
}

TEST(MatchTest, SearchModeChoosesTheFields) {
    const struct {
        int16_t mode;
        bool byName;
        bool byAddress;
    } cases[] = {{OPT_BY_NAME, true, false},
                 {OPT_BY_URL, false, true},
                 {OPT_BY_BOTH, true, true},
                 {5, false, false},
                 {OPT_RESET, false, false}};
    BookmarkList candidates;
    const CandidateCollector collector(u"news", candidates);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set after the collector was made, so the mode must be read at each call. The unlisted
        // mode 5 matches nothing.
        modMain.SearchMode = c.mode;
        EXPECT_EQ(collector.matches(u"news", u"http://x/"), c.byName);
        EXPECT_EQ(collector.matches(u"x", u"http://news/"), c.byAddress);
        EXPECT_FALSE(collector.matches(u"x", u"http://x/"));
    }
    modMain = SettingsVariables{};
}

TEST(AddStep, FillsTheSpareSlotAndGrowsANewOne) {
    // Leftovers from an earlier search: the constructor replaces them with a single empty slot.
    BookmarkList candidates = {{u"old", u"old"}, {u"older", u""}};
    CandidateCollector collector(u"q", candidates);
    EXPECT_EQ(candidates, BookmarkList(1));
    EXPECT_FALSE(collector.found());
    collector.add(u"C:\\Fav\\a.url", std::nullopt);
    collector.add(u"title", u"http://t/");
    EXPECT_TRUE(collector.found());
    // The missing address was stored as an empty text, and an empty slot again follows the two
    // entries.
    EXPECT_EQ(candidates, (BookmarkList{{u"C:\\Fav\\a.url", u""}, {u"title", u"http://t/"}, {}}));
    collector.finish();
    EXPECT_EQ(candidates.size(), 2u);
}

}  // namespace
}  // namespace wendrel
