#include "window/result_tooltip.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(ResultTooltip, AShortcutPathShowsWholeAndATitleAsABookmark) {
    const struct {
        std::u16string name;
        std::u16string tooltip;
    } cases[] = {
        {u"C:\\Fav\\News\\Daily.url", u"C:\\Fav\\News\\Daily.url"},
        {u"Daily News", u"Bookmark - Daily News"},
        {u"Tools \\ Admin", u"Tools \\ Admin"},
        {u"readme.url", u"readme.url"},
        {u"readme.URL", u"Bookmark - readme.URL"},
        {u"", u"Bookmark - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.name));
        EXPECT_EQ(fnResultTooltip(Bookmark{c.name, u"http://x.example/"}), c.tooltip);
    }
}

}  // namespace
}  // namespace wendrel
