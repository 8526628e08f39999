// The match test taking the query as words, a bookmark's folder counting as name text, and the
// folders a search leaves out.

#include <gtest/gtest.h>

#include "bookmarks/candidate_collector.h"
#include "settings/option_codes.h"

namespace wendrel {
namespace {

TEST(EveryWord, EachWordInTheNameTheFolderOrTheAddressAsTheSearchFieldSays) {
    const struct {
        const char* query;
        int16_t mode;
        bool everyWord;
        bool matches;
    } cases[] = {
        {"dev ui", OPT_BY_NAME, true, true},       // "dev" in the folder, "ui" in the name
        {"ui   DEV", OPT_BY_NAME, true, true},     // any order, any blanks; folded
        {"dev ui", OPT_BY_NAME, false, false},     // one fragment: the folder is not searched
        {"kit ui", OPT_BY_NAME, false, false},     // one fragment, not in the name as it stands
        {"dev ui", OPT_BY_URL, true, false},       // by address the folder does not count
        {"example kit", OPT_BY_URL, true, false},  // "kit" only in the name
        {"example kit", OPT_BY_BOTH, true, true}, {"dev missing", OPT_BY_BOTH, true, false},
        {"   ", OPT_BY_NAME, true, false},  // no word at all finds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        BookmarkList list;
        std::u16string query;
        for (const char* p = c.query; *p; ++p) {
            query += static_cast<char16_t>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
        }
        CandidateCollector collector(query, c.mode, list, MatchScope{c.everyWord, {}});
        const BookmarkPlace* place = collector.place(u"Work/Dev", nullptr);
        EXPECT_EQ(collector.matches(u"UI kit", u"https://ui.example/", place), c.matches);
        EXPECT_EQ(collector.matchesEncoded("UI kit", "https://ui.example/", place), c.matches);
    }
}

TEST(LeftOutFolders, AFolderOfThatNameOrPathAtAnyDepthWithAllBelowIt) {
    const struct {
        const char16_t* folder;
        bool leftOut;
    } cases[] = {
        {u"dev", true},
        {u"Work/DEV", true},
        {u"dev/tools/x", true},
        {u"devices", false},
        {u"Home/work/private", true},
        {u"work/private/a", true},
        {u"private", false},
        {u"work/other/private", false},
        {u"", false},
    };
    BookmarkList list;
    CandidateCollector collector(u"x", OPT_BY_NAME, list,
                                 MatchScope{false, {u"dev", u" /Work/Private/ ", u""}});
    for (const auto& c : cases) {
        const BookmarkPlace* place = collector.place(c.folder, nullptr);
        EXPECT_EQ(collector.leavesOut(c.folder), c.leftOut);
        EXPECT_EQ(collector.matches(u"x", u"", place), !c.leftOut);
        collector.add(u"x", std::nullopt, place);
    }
    collector.finish();
    size_t kept = 0;
    for (const auto& c : cases) {
        kept += c.leftOut ? 0 : 1;
    }
    EXPECT_EQ(list.size(), kept);
}

}  // namespace
}  // namespace wendrel
