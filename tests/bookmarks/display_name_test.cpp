/*
 * Checks fnDisplayName against a table: the text after the last backslash is kept, and one
 * lower-case ".url" is taken off its end, so "a.url.url" gives "a.url". Forward slashes cut
 * nothing, and a text ending in a backslash gives an empty name.
 */
#include "bookmarks/display_name.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(DisplayName, TakesTheTextAfterTheLastBackslashLessOneLowerCaseDotUrl) {
    const struct {
        std::u16string text;
        std::u16string display;
    } cases[] = {
        {u"C:\\Windows\\Favorites\\Links\\News.url", u"News"},
        {u"C:\\Favorites\\News.URL", u"News.URL"},
        {u"C:\\Favorites\\", u""},
        {u".url", u""},
        {u"a.url.url", u"a.url"},
        {u"http://example.org/page", u"http://example.org/page"},
        {u"http://example.org/link.url", u"http://example.org/link"},
        {u"Tools \\ Admin", u" Admin"},
        {u"", u""},
        {u"url", u"url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.text));
        EXPECT_EQ(fnDisplayName(c.text), c.display);
    }
}

}  // namespace
}  // namespace wendrel
