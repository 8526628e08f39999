/*
 * Runs one table of bookmark names through fnResultTooltip and compares each tooltip with the text
 * expected on the platform the test is built for.
 */
#include "window/result_tooltip.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

// A path shows as the system writes it: with "/" on Linux, as it stands on Windows.
TEST(ResultTooltip, AShortcutPathShowsWholeAndATitleAsABookmark) {
    const struct {
        std::u16string name;
        std::u16string onLinux;
        std::u16string onWindows;
    } cases[] = {
        {u"C:\\Fav\\News\\Daily.url", u"C:/Fav/News/Daily.url", u"C:\\Fav\\News\\Daily.url"},
        {u"\\home\\me\\Favorites\\News\\Daily.url", u"/home/me/Favorites/News/Daily.url",
         u"\\home\\me\\Favorites\\News\\Daily.url"},
        {u"/home/me/Favorites\\News\\Daily.url", u"/home/me/Favorites/News/Daily.url",
         u"/home/me/Favorites\\News\\Daily.url"},
        {u"Daily News", u"Bookmark - Daily News", u"Bookmark - Daily News"},
        {u"Tools \\ Admin", u"Tools / Admin", u"Tools \\ Admin"},
        {u"readme.url", u"readme.url", u"readme.url"},
        {u"readme.URL", u"Bookmark - readme.URL", u"Bookmark - readme.URL"},
        {u"", u"Bookmark - ", u"Bookmark - "},
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace tells which name failed.
        SCOPED_TRACE(test::u8(c.name));
#ifdef _WIN32
        const std::u16string& tooltip = c.onWindows;
#else
        const std::u16string& tooltip = c.onLinux;
#endif
        // The address is the same for each row, so only the name decides the result.
        EXPECT_EQ(fnResultTooltip(Bookmark{c.name, u"http://x.example/"}), tooltip);
    }
}

}  // namespace
}  // namespace wendrel
