// A bookmark file that declares its charset is read in it on every system: the same files give
// the same titles on Linux and on Windows, whatever the system code page.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "support/candidates_offered.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::u16;
using test::u8;

// The parser gets the head of a file and gives back the charset name spelled as it stands there.
// The rows cover double, single and no quotes, blanks around the equals sign, and tag names in
// both letter cases. An empty string stands for no declaration, so a caller needs no second signal
// for it.
TEST(DeclaredCharset, IsTheMetaCharsetBeforeTheFirstLink) {
    const struct {
        std::string header;
        std::string charset;
    } cases[] = {
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
         "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n",
         "UTF-8"},
        {"<meta http-equiv=content-type content='text/html;charset = ISO-8859-1'>", "ISO-8859-1"},
        {"<meta charset=\"windows-1251\">", "windows-1251"},
        {"<META CHARSET=koi8-r>", "koi8-r"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html\">", ""},
        {"<TITLE>charset=latin1</TITLE>", ""},  // outside a META tag
        {"", ""},
        // A declaration after the first link is a title's text, not the file's.
        {"<DT><A HREF=\"http://a.example/\">a</A>\n<META CHARSET=latin1>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(netscapeDeclaredCharset(c.header), c.charset);
    }
}

// The option counts wherever it stands in the comma-separated list of the Options line, with LF or
// CRLF line ends and with a capital letter in Encoding. In the fourth row the same words stand in
// the NAME of an entry, after the header has ended, and must give nothing.
TEST(DeclaredCharset, IsTheOperaEncodingOption) {
    const struct {
        std::string header;
        std::string charset;
    } cases[] = {
        {"Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#URL\n", "utf8"},
        {"Opera Hotlist version 2.0\r\nOptions: version=3, Encoding=iso-8859-1\r\n", "iso-8859-1"},
        {"Opera Hotlist version 2.0\nOptions: version=3\n", ""},
        {"Opera Hotlist version 2.0\n\n#URL\n\tNAME=Options: encoding = utf8\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(operaDeclaredCharset(c.header), c.charset);
    }
}

// The fixtures: each file holds its titles in the charset it declares; the search must find
// them by the typed text and show them as written.
class DeclaredCharsets : public ::testing::Test {
  protected:
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    BookmarkList search(bool opera, const std::string& bytes, std::u16string query) {
        test::testSettings = SettingsVariables{};
        const std::u16string file =
            test::toProgramPath(folder.write(opera ? "hotlist.adr" : "bookmarks.html", bytes));
        test::testSettings.SearchMode = OPT_BY_NAME;
        (opera ? test::testSettings.DoOpera : test::testSettings.DoNetscape) = OPT_YES;
        (opera ? test::testSettings.OperaMain : test::testSettings.NetscapeMain) = file;
        return test::candidatesOffered(std::move(query), opera ? visitOpera : visitNetscape);
    }

    // The meta text goes ahead of the first link, where a declaration counts. An empty one gives a
    // file that declares nothing.
    static std::string netscape(const std::string& meta, const std::string& titles) {
        return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + meta +
               "\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n" + titles + "</DL><p>\n";
    }
    // The title goes in as raw bytes, without HTML escaping, so it stays in the charset of its
    // row.
    static std::string link(const std::string& address, const std::string& title) {
        return "    <DT><A HREF=\"" + address + "\" ADD_DATE=\"1\">" + title + "</A>\n";
    }
    // The options stand right after the version line and a blank line ends the header before the
    // entries begin.
    static std::string hotlist(const std::string& options, const std::string& name,
                               const std::string& address) {
        return "Opera Hotlist version 2.0\r\n" + options +
               "\r\n\r\n#FOLDER\r\n\tID=1\r\n\tNAME=Trash\r\n\r\n#URL\r\n\tID=2\r\n\tNAME=" + name +
               "\r\n\tURL=" + address + "\r\n";
    }

    // GoogleTest builds a new fixture for each test, so tests do not see each other's files; the
    // rows within one test do share the folder.
    test::TempFolder folder;
};

TEST_F(DeclaredCharsets, GiveTheSameTitlesOnEverySystem) {
    const std::string utf8Meta =
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">";
    const struct {
        const char* label;
        bool opera;
        std::string bytes;
        std::u16string query;
        BookmarkList found;
    } cases[] = {
        {"Latin-1",
         false,
         netscape("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">",
                  link("http://cafe.example/", "Caf\xE9 Noir") + link("http://b.example/", "B")),
         u"caf\u00E9",
         {{u"Caf\u00E9 Noir", u"http://cafe.example/"}}},
        {"UTF-8, as every browser exports today",
         false,
         netscape(utf8Meta, link("http://cafe.example/", "Caf\xC3\xA9") +
                                link("http://news.example/ru",
                                     "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE"
                                     "\xD1\x81\xD1\x82\xD0\xB8") +
                                link("http://news.example/el",
                                     "\xCE\x95\xCE\xB9\xCE\xB4\xCE\xAE"
                                     "\xCF\x83\xCE\xB5\xCE\xB9\xCF\x82")),
         u"\u043D\u043E\u0432\u043E\u0441\u0442\u0438",
         {{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438", u"http://news.example/ru"}}},
        {"UTF-8, Greek",
         false,
         netscape(utf8Meta, link("http://news.example/el",
                                 "\xCE\x95\xCE\xB9\xCE\xB4\xCE\xAE"
                                 "\xCF\x83\xCE\xB5\xCE\xB9\xCF\x82")),
         u"\u03B5\u03B9\u03B4",
         {{u"\u0395\u03B9\u03B4\u03AE\u03C3\u03B5\u03B9\u03C2", u"http://news.example/el"}}},
        {"UTF-8, an ASCII query",
         false,
         netscape(utf8Meta, link("http://cafe.example/", "Caf\xC3\xA9 Noir")),
         u"noir",
         {{u"Caf\u00E9 Noir", u"http://cafe.example/"}}},
        {"windows-1251",
         false,
         netscape("<meta charset=\"windows-1251\">",
                  link("http://news.example/ru", "\xCD\xEE\xE2\xEE\xF1\xF2\xE8")),
         u"\u043D\u043E\u0432",
         {{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438", u"http://news.example/ru"}}},
        {"KOI8-R",
         false,
         netscape("<META CHARSET=KOI8-R>",
                  link("http://news.example/ru", "\xEE\xCF\xD7\xCF\xD3\xD4\xC9")),
         u"\u043D\u043E\u0432\u043E",
         {{u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438", u"http://news.example/ru"}}},
        {"an Opera hotlist in UTF-8",
         true,
         hotlist("Options: encoding = utf8, version=3", "Caf\xC3\xA9 \xD0\x9D\xD0\xBE\xD0\xB2",
                 "http://cafe.example/"),
         u"caf\u00E9 \u043D",
         {{u"Caf\u00E9 \u041D\u043E\u0432", u"http://cafe.example/", u"Trash"}}},
        {"an Opera hotlist in Latin-1",
         true,
         hotlist("Options: encoding = iso-8859-1, version=3", "Caf\xE9", "http://cafe.example/"),
         u"caf\u00E9",
         {{u"Caf\u00E9", u"http://cafe.example/", u"Trash"}}},
        // A charset no system knows is no declaration: plain ASCII reads alike everywhere.
        {"an unknown charset",
         false,
         netscape("<META CHARSET=x-no-such-charset>", link("http://cafe.example/", "Cafe")),
         u"cafe",
         {{u"Cafe", u"http://cafe.example/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(search(c.opera, c.bytes, c.query), c.found);
    }
}

// Without a declaration the system's own code page holds, as before: UTF-8 on Linux, the ANSI
// code page on Windows.
TEST_F(DeclaredCharsets, WithoutADeclarationTheSystemCodePageHolds) {
    // The query is ASCII and so matches however the last two bytes of the title are read.
    const BookmarkList found =
        search(false, netscape("", link("http://cafe.example/", "Caf\xC3\xA9")), u"caf");
#ifdef _WIN32
    // The expected title depends on the machine and is therefore converted here too: code page
    // 1252 reads C3 A9 as two characters, not one.
    EXPECT_EQ(found,
              (BookmarkList{{platform::fromCodePage("Caf\xC3\xA9"), u"http://cafe.example/"}}));
#else
    EXPECT_EQ(found, (BookmarkList{{u"Caf\u00E9", u"http://cafe.example/"}}));
#endif
}

}  // namespace
}  // namespace wendrel
