// The icon found for each kind of bookmark a list shows: a browser store's, a Netscape link's,
// a Favorites shortcut's, and none.

#include "search/result_icons.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/icon_stores.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// A store of the schema at the path, written and closed.
void writeStore(const fs::path& file, const char* schema,
                const std::function<void(sqlite3*)>& fill = {}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    if (fill) {
        fill(db);
    }
    sqlite3_close(db);
}

// Marks an icon's bytes by what follows the kind's first bytes.
std::string markerOf(const std::optional<PageIcon>& icon) {
    if (!icon) {
        return "-";
    }
    return icon->kind == IconKind::Ico ? icon->bytes.substr(22) : icon->bytes.substr(8);
}

// An ICO header counting one image, then the marker.
std::string icoBytes(const std::string& marker) {
    return std::string("\0\0\1\0\1\0", 6) + std::string(16, '\x10') + marker;
}

class ResultIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path firefox = folder.makeFolder("firefox/p1");
        writeStore(firefox / "places.sqlite", "CREATE TABLE moz_places(id INTEGER)");
        writeStore(firefox / "favicons.sqlite", test::kFirefoxIconSchema, [](sqlite3* db) {
            test::addFirefoxIcon(db, "https://a.example/", "https://a.example/16.png", 16,
                                 test::pngBytes("ff-a16"));
            test::addFirefoxIcon(db, "https://a.example/", "https://a.example/32.png", 32,
                                 test::pngBytes("ff-a32"));
        });
        const fs::path chromium = folder.makeFolder("chromium/Default");
        folder.write("chromium/Default/Bookmarks", "{\"roots\": {}}");
        writeStore(chromium / "Favicons", test::kChromiumIconSchema, [](sqlite3* db) {
            test::addChromiumIcon(db, "https://a.example/", "https://a.example/f.ico", 16,
                                  test::pngBytes("cr-a16"));
        });
        firefoxSource =
            internSource({u"Firefox", u"default", test::toProgramPath(firefox / "places.sqlite")});
        chromiumSource =
            internSource({u"Chromium", u"Person 1", test::toProgramPath(chromium / "Bookmarks")});
        folder.write("bookmarks.html",
                     "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                     "<DT><A HREF=\"https://n.example/\" ICON=\"data:image/png;base64," +
                         pngBase64 +
                         "\">N</A>\n<DT><A HREF=\"https://bad.example/\" "
                         "ICON=\"data:image/png;base64,@@@\">Bad</A>\n</DL>\n");
        folder.write("icons/s.ico", icoBytes("shortcut-ico"));
        folder.write("Favorites/S.url",
                     "[InternetShortcut]\r\nURL=https://s.example/\r\nIconFile=" +
                         folder.path().string() + "/icons/s.ico\r\n");
        folder.write("Favorites/Web.url",
                     "[InternetShortcut]\r\nURL=https://w.example/\r\n"
                     "IconFile=https://w.example/favicon.ico\r\n");
        files.netscapeFiles = {test::toProgramPath(folder.path() / "missing.html"),
                               test::toProgramPath(folder.path() / "bookmarks.html")};
    }

    test::TempFolder folder;
    const BookmarkSource* firefoxSource = nullptr;
    const BookmarkSource* chromiumSource = nullptr;
    IconFiles files;
    // The base64 of a PNG signature and a marker.
    const std::string pngBase64 = "iVBORw0KGgpuZXRzY2FwZQ==";  // "\x89PNG\r\n\x1a\n" "netscape"
};

TEST_F(ResultIcons, FindsEachKindOfBookmarksOwnIconAndNoneWhereNoneIsKept) {
    const std::vector<IconWanted> wanted = {
        {u"A", u"https://a.example/", firefoxSource},
        {u"A", u"https://a.example/", chromiumSource},
        {u"Unknown", u"https://z.example/", firefoxSource},
        {u"N", u"https://n.example/", nullptr},
        {u"Bad", u"https://bad.example/", nullptr},
        {folder.programPath("Favorites/S.url"), u"https://s.example/", nullptr},
        {folder.programPath("Favorites/Web.url"), u"https://w.example/", nullptr},
        {u"Opera title", u"https://o.example/", nullptr},
    };
    std::vector<std::string> markers;
    for (const auto& icon : findIcons(wanted, files, 16)) {
        markers.push_back(markerOf(icon));
    }
    EXPECT_EQ(markers, (std::vector<std::string>{"ff-a16", "cr-a16", "-", "netscape", "-",
                                                 "shortcut-ico", "-", "-"}));
    EXPECT_EQ(markerOf(findIcons({wanted[0]}, files, 32)[0]), "ff-a32");
}

TEST_F(ResultIcons, AStoreWhoseProfileIsGoneGivesNoIcons) {
    const BookmarkSource* gone = internSource(
        {u"Firefox", u"gone", test::toProgramPath(folder.path() / "gone/places.sqlite")});
    const auto icons = findIcons({{u"A", u"https://a.example/", gone}}, {}, 16);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FALSE(icons[0].has_value());
}

// A file of no icons is noted and passed over while it stays as it was; changed, it is read
// again and its new icon found.
TEST_F(ResultIcons, AFileWithoutIconsIsPassedOverUntilItChanges) {
    const fs::path file = folder.write("plain.html", "<DT><A HREF=\"https://p.example/\">P</A>\n");
    const IconFiles plain{{test::toProgramPath(file)}};
    IconlessFiles iconless;
    const std::vector<IconWanted> wanted = {{u"P", u"https://p.example/", nullptr}};
    EXPECT_FALSE(findIcons(wanted, plain, 16, &iconless)[0].has_value());
    EXPECT_TRUE(
        iconless.holds(plain.netscapeFiles[0], *platform::fileIdentity(plain.netscapeFiles[0])));

    folder.write("plain.html", "<DT><A HREF=\"https://p.example/\" ICON=\"data:image/png;base64," +
                                   pngBase64 + "\">P</A>\n");
    EXPECT_EQ(markerOf(findIcons(wanted, plain, 16, &iconless)[0]), "netscape");
}

TEST(BrowserIconNames, NamesTheBrowsersDesktopFilesAndNothingForOtherBookmarks) {
    const BookmarkSource* firefox = internSource({u"Firefox", u"p", u"\\x\\places.sqlite"});
    const std::vector<std::u16string> names = browserIconNames(firefox);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), u"firefox");
    EXPECT_TRUE(browserIconNames(nullptr).empty());
    EXPECT_TRUE(browserIconNames(internSource({u"No such browser", u"p", u"\\x"})).empty());
}

}  // namespace
}  // namespace wendrel
