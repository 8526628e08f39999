#include "bookmarks/candidate_collector.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/lower_case.h"
#include "settings/settings_variables.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

TEST(MatchTest, FieldContainsTheQueryFoldedToLowerCase) {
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
#ifndef _WIN32
        // A sign that folds onto an ASCII letter, and the typed text folding the same way;
        // whether it does on Windows is the system's own mapping's choice.
        {u"\u212Aelvin", u"kelvin", true},
        {u"Kelvin", u"\u212Aelvin", true},
#endif
        {u"cafe", u"caf\u00E9", false},
        {u"Tools [Admin]", u"[admin]", true},
        {u"A_Z", u"a_z", true},
        {u"@[`{", u"`{", true},  // neighbours of the letters stay as they are
    };
    BookmarkList candidates;
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.field) + " / " + test::u8(c.typed));
        const CandidateCollector collector(platform::toLower(c.typed),
                                           test::testSettings.SearchMode, candidates);
        EXPECT_EQ(collector.containsQuery(c.field), c.contains);
    }
}

// Large files are matched on their bytes; the answer must be the one for the decoded text.
TEST(MatchTest, EncodedFieldsMatchAsTheirDecodedText) {
    const std::string fields[] = {
        "Daily NEWS",
        "news",
        "NEWSNEWS",
        "xnewsx",
        "Ne\xC3\xA9ws",
        "\xE2\x84\xAA"
        "elvin",
        "K\xC4\xB0NG",
        "bad \x80\xFF bytes news",
        "\xC4",
        "caf\xC3\xA9 news",
        "aaab",
        "trailing \xE2\x84",
        "i\xCC\x87",
        "",
    };
    const std::u16string queries[] = {u"news",      u"kelvin", u"king", u"e",  u"aab",
                                      u"caf\u00E9", u"\uFFFD", u"s",    u"ews"};
    BookmarkList candidates;
    for (const std::u16string& query : queries) {
        const CandidateCollector collector(query, test::testSettings.SearchMode, candidates);
        for (const std::string& field : fields) {
            SCOPED_TRACE(test::u8(query) + " in " + field);
            EXPECT_EQ(collector.containsQueryEncoded(field),
                      collector.containsQuery(platform::fromCodePage(field)));
        }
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const CandidateCollector collector(u"news", c.mode, candidates);
        EXPECT_EQ(collector.matches(u"news", u"http://x/"), c.byName);
        EXPECT_EQ(collector.matches(u"x", u"http://news/"), c.byAddress);
        EXPECT_FALSE(collector.matches(u"x", u"http://x/"));
    }
    test::testSettings = SettingsVariables{};
}

TEST(AddStep, FillsTheSpareSlotAndGrowsANewOne) {
    BookmarkList candidates = {{u"old", u"old"}, {u"older", u""}};
    CandidateCollector collector(u"q", test::testSettings.SearchMode, candidates);
    EXPECT_EQ(candidates, BookmarkList{Bookmark{}});
    EXPECT_FALSE(collector.found());
    collector.add(u"C:\\Fav\\a.url", std::nullopt);
    collector.add(u"title", u"http://t/");
    EXPECT_TRUE(collector.found());
    EXPECT_EQ(candidates, (BookmarkList{{u"C:\\Fav\\a.url", u""}, {u"title", u"http://t/"}, {}}));
    collector.finish();
    EXPECT_EQ(candidates.size(), 2u);
}

}  // namespace
}  // namespace wendrel
