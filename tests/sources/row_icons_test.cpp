// The icons a Netscape file's links and the Favorites' shortcuts keep for themselves: data
// addresses, hostile ones among them, the ICON attributes of a file, a shortcut's IconFile.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sources/data_uri_icon.h"
#include "sources/netscape_icons.h"
#include "sources/shortcut_icon.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

// A 1×1 PNG, and the same in base64.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
    "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae\x42\x60\x82",
    70);
constexpr const char* kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
    "iZk9HQAAAABJRU5ErkJggg==";

TEST(DataUriIcon, DecodesTheIconsOfBase64AndPercentEncodedAddresses) {
    const std::string base64 = kPngBase64;
    const std::string withBreaks = "data:image/png;base64," + base64.substr(0, 20) + "\r\n " +
                                   base64.substr(20, 30) + "\n" + base64.substr(50);
    const struct {
        std::string uri;
        std::optional<IconKind> kind;
        std::string bytes;
    } cases[] = {
        {std::string("data:image/png;base64,") + kPngBase64, IconKind::Png, kPng},
        {std::string("DATA:image/x-icon;BASE64,") + kPngBase64, IconKind::Png, kPng},
        {withBreaks, IconKind::Png, kPng},
        {"data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'/%3E", IconKind::Svg,
         "<svg xmlns='http://www.w3.org/2000/svg'/>"},
        {"data:image/svg+xml;utf8,<svg/>%zz", IconKind::Svg, "<svg/>%zz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const std::optional<PageIcon> icon = iconOfDataUri(c.uri, 1 << 20);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->kind, c.kind);
        EXPECT_EQ(icon->bytes, c.bytes);
    }
}

TEST(DataUriIcon, GivesNoIconForHostileOrForeignAddresses) {
    const std::string huge =
        std::string("data:image/png;base64,") + kPngBase64 + std::string(64 << 20, 'A');
    const std::string hugePercent = "data:image/svg+xml,<svg>" + std::string(8 << 20, 'x');
    const std::string cases[] = {
        "",
        "https://example.org/favicon.ico",
        "data:image/png;base64",
        "data:image/png;base64,iVBORw0KGgo*AAAANSUhEUg",
        "data:image/png;base64,R0lGODlhAQABAAAAACw=",  // a GIF
        "data:text/plain,hello",
        huge,
        hugePercent,
    };
    for (const std::string& uri : cases) {
        SCOPED_TRACE(uri.substr(0, 60));
        EXPECT_FALSE(iconOfDataUri(uri, 1 << 20).has_value());
    }
}

TEST(NetscapeIcons, GivesEachAddressTheIconOfItsFirstLinkThatHasOne) {
    const std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n"
        "<DT><A HREF=\"https://a.example/\" ADD_DATE=\"1\" ICON_URI=\"https://a.example/f.ico\" "
        "ICON=\"data:image/png;base64,AAA\">A</A>\n"
        "<DT><H3>Folder</H3>\n<DL><p>\n"
        "<DT><A HREF=\"https://b.example/?x=1&amp;y=2\" ICON=\"data:image/png;base64,BBB\">B</A>\n"
        "<DT><A HREF=\"https://c.example/\">C without</A>\n"
        "<DT><A HREF=\"https://c.example/\" ICON=\"data:image/png;base64,CCC\">C again</A>\n"
        "<DT><A HREF=\"https://a.example/\" ICON=\"data:image/png;base64,later\">A again</A>\n"
        "<DT><A HREF=\"https://\xc3\xa9.example/\" ICON=\"data:,e\">\xc3\xa9</A>\n"
        "</DL><p>\n</DL><p>\n"
        "<DT><A HREF=\"https://cut.example/ ICON=\"data:,cut";
    const std::vector<std::u16string> addresses = {
        u"https://b.example/?x=1&y=2", u"https://a.example/", u"https://c.example/",
        u"https://none.example/",      u"https://a.example/", u"https://\u00e9.example/"};
    const std::vector<std::string> expected = {
        "data:image/png;base64,BBB", "data:image/png;base64,AAA",
        "data:image/png;base64,CCC", "",
        "data:image/png;base64,AAA", "data:,e"};
    EXPECT_EQ(netscapeIconAttributes(file, addresses), expected);

    // Fed in pieces of every size, as a file is read, the finder gives the same.
    for (size_t pieceSize = 1; pieceSize <= file.size(); pieceSize += 7) {
        SCOPED_TRACE(pieceSize);
        NetscapeIconFinder finder(addresses);
        std::string held;
        for (size_t at = 0; at <= file.size(); at += pieceSize) {
            held += file.substr(at, pieceSize);
            held.erase(0, finder.take(held, at + pieceSize > file.size()));
        }
        EXPECT_EQ(finder.icons(), expected);
    }
}

TEST(NetscapeIcons, PassesOverALinkLongerThanTheBoundAndFindsTheNextOne) {
    const std::string file = "<DT><A HREF=\"https://a.example/\" ICON=\"data:," +
                             std::string(NetscapeIconFinder::kLongestLink, 'x') +
                             "\n<DT><A HREF=\"https://b.example/\" ICON=\"data:,b\">B</A>\n";
    NetscapeIconFinder finder({u"https://a.example/", u"https://b.example/"});
    std::string held;
    constexpr size_t kPiece = 1 << 20;
    for (size_t at = 0; at < file.size(); at += kPiece) {
        held += file.substr(at, kPiece);
        held.erase(0, finder.take(held, at + kPiece >= file.size()));
        EXPECT_LE(held.size(), NetscapeIconFinder::kLongestLink + kPiece);
    }
    ASSERT_EQ(finder.icons().size(), 2u);
    EXPECT_TRUE(finder.sawIcons());
    EXPECT_TRUE(finder.icons()[0].empty()) << finder.icons()[0].size() << " bytes";
    EXPECT_EQ(finder.icons()[1], "data:,b");
}

// A file of links without icons, and one link followed by a long stretch without another: the
// finder keeps no more than a link's bound while it reads them.
TEST(NetscapeIcons, KeepsLittleOfAFileWithoutIcons) {
    std::string file;
    for (int i = 0; i < 50000; ++i) {
        file += "<DT><A HREF=\"https://site" + std::to_string(i) + ".example/\">Site</A>\n";
    }
    file += "<DT><A HREF=\"https://last.example/\">" + std::string(12 << 20, 't');
    NetscapeIconFinder finder({u"https://site7.example/"});
    std::string held;
    constexpr size_t kPiece = 1 << 20;
    for (size_t at = 0; at < file.size(); at += kPiece) {
        held += file.substr(at, kPiece);
        held.erase(0, finder.take(held, at + kPiece >= file.size()));
        EXPECT_LE(held.size(), NetscapeIconFinder::kLongestLink + kPiece);
    }
    EXPECT_FALSE(finder.sawIcons());
    EXPECT_EQ(finder.icons(), std::vector<std::string>{""});
}

TEST(ShortcutIcon, NamesOnlyALocalIcoFile) {
    const struct {
        const char16_t* text;
        std::optional<std::u16string> icon;
    } cases[] = {
        {u"[InternetShortcut]\r\nURL=http://a/\r\nIconFile=C:\\Icons\\a.ico\r\nIconIndex=0\r\n",
         u"C:\\Icons\\a.ico"},
        {u"[InternetShortcut]\niconfile=/home/u/b.ICO\n", u"/home/u/b.ICO"},
        {u"[InternetShortcut]\nIconFile=file:///C:/Icons/c.ico\n", u"C:/Icons/c.ico"},
        {u"[InternetShortcut]\nIconFile=file:///home/u/d.ico\n", u"/home/u/d.ico"},
        {u"[InternetShortcut]\nIconFile=http://a.example/favicon.ico\n", std::nullopt},
        {u"[InternetShortcut]\nIconFile=\\\\server\\share\\e.ico\n", std::nullopt},
        {u"[InternetShortcut]\nIconFile=C:\\Windows\\shell32.dll\n", std::nullopt},
        {u"[InternetShortcut]\nURL=http://a/\n", std::nullopt},
        {u"[InternetShortcut]\nIconFile=\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.text));
        EXPECT_EQ(shortcutIconFile(c.text), c.icon);
    }
}

}  // namespace
}  // namespace wendrel
