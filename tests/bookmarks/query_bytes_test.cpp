#include "bookmarks/query_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/ascii.h"

namespace wendrel {
namespace {

// Where the stretch first stands at or after from, letter case aside, one place at a time.
size_t plainFind(std::string_view bytes, std::string_view stretch, size_t from) {
    for (size_t at = from; at + stretch.size() <= bytes.size(); ++at) {
        size_t k = 0;
        while (k < stretch.size() &&
               platform::asciiLower(bytes[at + k]) == static_cast<unsigned char>(stretch[k])) {
            ++k;
        }
        if (k == stretch.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

TEST(QueryBytes, LooksForTheLongestStretchWithoutIOrK) {
    const struct {
        std::u16string query;
        std::string stretch;  // empty: nothing to look for
        bool covers;          // the stretch is the whole query
    } cases[] = {
        {u"zephyr", "zephyr", true}, {u"linux kernel", "ernel", false},
        {u"kik", "", false},         {u"\u00E9t\u00E9", "", false},
        {u"a", "a", true},           {u"<dt>", "<dt>", true},
        {u"news ", "news ", true},   {u"news\u00E9", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stretch);
        const QueryBytes query(c.query);
        EXPECT_EQ(query.usable(), !c.stretch.empty());
        EXPECT_EQ(query.coversQuery(), c.covers);
        if (query.usable()) {
            const std::string text = "..." + c.stretch + "...";
            EXPECT_EQ(query.find(text, 0), 3u);
        }
    }
}

// Every place in every block, letter case mixed, bytes beyond ASCII around: the sweep a block
// at a time finds what a place-by-place search finds.
TEST(QueryBytes, FindsWhatAPlainSearchFinds) {
    std::mt19937 random(5);
    const std::string alphabet = "zZeEpPhHyYrR.@`{\x80\xFA\xDA";
    for (const std::u16string query : {u"zephyr", u"z", u"zr", u"@z", u"ephy"}) {
        const QueryBytes finder(query);
        const std::string stretch(query.begin(), query.end());
        for (int round = 0; round < 300; ++round) {
            std::string bytes(random() % 300, 'x');
            for (char& byte : bytes) {
                byte = alphabet[random() % alphabet.size()];
            }
            if (!bytes.empty() && random() % 2 == 0) {
                bytes.replace(random() % bytes.size(), 0, "ZePhYr");
            }
            const size_t from = bytes.empty() ? 0 : random() % (bytes.size() + 1);
            SCOPED_TRACE(bytes);
            EXPECT_EQ(finder.find(bytes, from), plainFind(bytes, stretch, from));
        }
    }
}

}  // namespace
}  // namespace wendrel
