#include "sources/favorites_walk.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "settings/settings_variables.h"
#include "sources/favorites_fixture.h"
#include "support/debug_log_capture.h"
#include "support/search_log.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::shortcutFile;
using test::TempFolder;
using test::u8;

using FavoritesWalk = test::FavoritesFolderTest;

TEST_F(FavoritesWalk, ListsFolderByFolderLevelByLevel) {
    fav.write("news A.url", shortcutFile("http://a/"));
    fav.write("B/news B.url", shortcutFile("http://b/"));
    fav.write("C/news C.url", shortcutFile("http://c/"));
    fav.write("B/D/news D.url", shortcutFile("http://d/"));
    const std::vector<std::string> names = relativeNames(walk(u"news"));
    // Fatal, because the indexing and iterator ranges below need all four names.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "news A.url");
    // B and C come in the file system's order; D, one level deeper, after both of them.
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.begin() + 3),
              (std::set<std::string>{"B\\news B.url", "C\\news C.url"}));
    EXPECT_EQ(names[3], "B\\D\\news D.url");
}

#ifdef _WIN32
// Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the test that
// called it.
void markHidden(const std::filesystem::path& path) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(FavoritesWalk, OffersOnlyShortcutsByTheirNameWithoutOpeningThem) {
    fav.write("Daily NEWS.URL", shortcutFile("http://daily/"));
    fav.write("news.txt", shortcutFile("http://txt/"));
    fav.write("Other.url", shortcutFile("http://news.example/"));
    markHidden(fav.write("hidden news.url", shortcutFile("http://hidden/")));
    fav.write("news hidden folder/visible news.url", shortcutFile("http://x/"));
    // The file inside isn't hidden itself and its name holds the query, so it stays out only if
    // the walk doesn't enter the hidden folder.
    markHidden(fav.path() / "news hidden folder");
    fav.write("news folder/unrelated.url", shortcutFile("http://x/"));
    // A folder whose name ends in .url isn't entered, or the matching file inside would be offered
    // too.
    fav.write("Tools.url/inside news.url", shortcutFile("http://inside/"));
    const BookmarkList found = walk(u"news");
    EXPECT_EQ(relativeNames(found), std::vector<std::string>{"Daily NEWS.URL"});
    EXPECT_EQ(found[0].URL, u"");
}
#else
// Here a leading dot hides a file or folder. The query is matched without regard to case against
// the file's own name: a match in the address, as in Other.url, or in the folder's name, as in
// "news folder", isn't enough.
TEST_F(FavoritesWalk, OffersOnlyShortcutsByTheirNameWithoutOpeningThem) {
    fav.write("Daily NEWS.URL", shortcutFile("http://daily/"));
    fav.write("news.txt", shortcutFile("http://txt/"));
    fav.write("Other.url", shortcutFile("http://news.example/"));
    fav.write(".hidden news.url", shortcutFile("http://hidden/"));
    fav.write(".news folder/visible news.url", shortcutFile("http://x/"));
    fav.write("news folder/unrelated.url", shortcutFile("http://x/"));
    fav.write("Tools.url/inside news.url", shortcutFile("http://inside/"));
    fav.write("target/linked.url", shortcutFile("http://x/"));
    std::filesystem::create_directory_symlink(fav.path() / "target", fav.path() / "link");
    const BookmarkList found = walk(u"news");
    EXPECT_EQ(relativeNames(found), std::vector<std::string>{"Daily NEWS.URL"});
    EXPECT_EQ(found[0].URL, u"");
    // The link's target is walked once, as a folder of its own: the link itself never.
    EXPECT_EQ(relativeNames(walk(u"linked")), std::vector<std::string>{"target\\linked.url"});
}
#endif

TEST_F(FavoritesWalk, ByAddressReadsEveryShortcutAndAFolderNamedLikeOneIsNotFound) {
    fav.write("First.url", shortcutFile("http://news.example/"));
    fav.write("news by name.url", shortcutFile("http://other.example/"));
    fav.makeFolder("Tools.url");
    const BookmarkList byUrl = walk(u"news", OPT_BY_URL);
    ASSERT_EQ(byUrl.size(), 1u);
    EXPECT_EQ(relativeNames(byUrl)[0], "First.url");
    EXPECT_EQ(byUrl[0].URL, u"http://news.example/");

    // One is found by its address and the other by its name; the Tools.url folder matches in
    // neither.
    EXPECT_EQ(walk(u"news", OPT_BY_BOTH).size(), 2u);
    // The placeholder address is itself searched, so this query finds the folder that could not be
    // read as a shortcut.
    const BookmarkList tools = walk(u"not found", OPT_BY_URL);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(relativeNames(tools)[0], "Tools.url");
    EXPECT_EQ(tools[0].URL, u"<not found>");
    // Mode 7 offers nothing, although one name and one address hold the query.
    EXPECT_TRUE(walk(u"news", 7).empty());
}

// Read on helper threads or by the walk alone, the shortcuts come in the walk's order: by
// address and by both the same order as by name, where every name and address holds the query.
TEST_F(FavoritesWalk, ByAddressTheWalksOrderDecidesWhateverOrderTheReadsEndIn) {
    // Spreads 40 folders over F0 to F4, eight in each, with six files apiece: 240 shortcuts.
    // Folder 12 becomes F2/G12 and holds "news 120" to "news 125", so no two files share a name or
    // an address.
    for (int folder = 0; folder < 40; ++folder) {
        std::string path = "F";
        path += std::to_string(folder % 5) + "/G" + std::to_string(folder);
        for (int file = 0; file < 6; ++file) {
            const std::string name = "news " + std::to_string(folder * 10 + file);
            fav.write(path + "/" + name + ".url", shortcutFile("http://news.example/" + name));
        }
    }
    const std::vector<std::string> byName = relativeNames(walk(u"news"));
    ASSERT_EQ(byName.size(), 240u);
    for (const int16_t mode : {OPT_BY_URL, OPT_BY_BOTH}) {
        SCOPED_TRACE(mode);
        const BookmarkList found = walk(u"news", mode);
        EXPECT_EQ(relativeNames(found), byName);
        for (size_t i = 0; i < found.size(); ++i) {
            // Ties each address to its own file: "F2\G12\news 120.url" is cut to "news 120.url",
            // and without its four-character extension gives the "news 120" that ends the address.
            const std::string name = byName[i].substr(byName[i].rfind('\\') + 1);
            EXPECT_EQ(u8(found[i].URL), "http://news.example/" + name.substr(0, name.size() - 4));
        }
    }
}

TEST_F(FavoritesWalk, AlternateFolderInsideTheMainOneIsWalkedAgain) {
    fav.write("Sub/news.url", shortcutFile("http://n/"));
    fav.write("top news.url", shortcutFile("http://t/"));
    test::testSettings.DoMSIEEx = OPT_YES;
    test::testSettings.MSIEAlt = fav.programPath("Sub") + u"\\";
    const std::vector<std::string> names = relativeNames(walk(u"news"));
    EXPECT_EQ(names, (std::vector<std::string>{"top news.url", "Sub\\news.url", "Sub\\news.url"}));
}

TEST_F(FavoritesWalk, EachPassWritesItsThreeLinesEvenWhenItFindsNothing) {
    fav.write("news.url", shortcutFile("http://n/"));
    const struct {
        const char* label;
        std::u16string start;
    } cases[] = {
        {"start folder without its final backslash", fav.programPath()},
        {"missing start folder", fav.programPath("missing") + u"\\"},
        {"relative path", u"Favorites\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.MSIEMain = c.start;
        test::DebugLogCapture log;
        EXPECT_TRUE(walk(u"news").empty());
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{"$ Reading MSIE Dir: " + u8(c.start),
                                            "+ Start Directory Reading: <stamp>",
                                            "- Directory Reading Done: <stamp>"}));
    }
}

TEST_F(FavoritesWalk, DisabledPassesDoNothingAtAll) {
    fav.write("news.url", shortcutFile("http://n/"));
    for (const int16_t flag : {OPT_NO, int16_t{0}, int16_t{12}}) {
        test::testSettings.DoMSIE = flag;
        test::DebugLogCapture log;
        EXPECT_TRUE(walk(u"news").empty());
        EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
}  // namespace wendrel
