#include "window/result_tooltip.h"

#include <gtest/gtest.h>

#include "bookmarks/bookmark_origin.h"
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

// A browser store's bookmark tells its browser and profile, then its folder, then its address.
TEST(ResultTooltip, ABrowserStoresBookmarkShowsWhereItCameFromAboveItsAddress) {
    const BookmarkSource* work = internSource({u"Firefox", u"Work", u"\\h\\places.sqlite"});
    const struct {
        Bookmark bookmark;
        std::u16string tooltip;
    } cases[] = {
        {{u"Daily", u"https://d/", u"", work},
         u"Bookmark - Daily\nFirefox \u00B7 Work\nhttps://d/"},
        {{u"Daily", u"https://d/", u"Toolbar/News", work},
         u"Bookmark - Daily\nFirefox \u00B7 Work\nToolbar/News\nhttps://d/"},
        {{u"Daily", u"https://d/", u"Menu", nullptr}, u"Bookmark - Daily\nMenu\nhttps://d/"},
        {{u"Daily", u"https://d/", u"", nullptr}, u"Bookmark - Daily"},
        // A shortcut's full path names its folders already.
        {{u"\\Fav\\News\\Daily.url", u"https://d/", u"News", nullptr},
         fnResultTooltip(Bookmark{u"\\Fav\\News\\Daily.url", u""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.tooltip));
        EXPECT_EQ(fnResultTooltip(c.bookmark), c.tooltip);
    }
    EXPECT_EQ(originLine({u"Daily", u"https://d/", u"Toolbar/News", work}),
              u"Firefox \u00B7 Work \u00B7 Toolbar/News");
    EXPECT_EQ(originLine({u"Daily", u"https://d/", u"", work}), u"Firefox \u00B7 Work");
}

}  // namespace
}  // namespace wendrel
