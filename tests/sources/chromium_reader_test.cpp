#include "sources/chromium_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "sources/store_format.h"
#include "support/candidates_offered.h"
#include "support/child_process.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::u8;
using Links = std::vector<std::pair<std::string, std::string>>;  // title, address

// The shapes a Chromium-family browser writes, small enough to read in a table.
std::string link(const std::string& name, const std::string& url) {
    // Name and url are pasted in unescaped, which lets a test pass JSON escapes or invalid bytes
    // straight through. A quote or backslash meant as text must therefore come already escaped.
    return R"({"date_added":"13442397671711580","guid":"g","id":"5","name":")" + name +
           R"(","type":"url","url":")" + url + R"("})";
}

// Each child is a complete JSON value of any kind, so a test can also slip in a string or a list.
// The children stand before the type, so a reader going through the text in order meets them
// before it learns that the node is a folder.
std::string folder(const std::string& name, const std::vector<std::string>& children) {
    std::string json = R"({"children":[)";
    for (size_t i = 0; i < children.size(); ++i) {
        json += (i == 0 ? "" : ",") + children[i];
    }
    return json + R"(],"id":"1","name":")" + name + R"(","type":"folder"})";
}

// Takes the members of the roots object without its braces, so an empty string gives "roots":{}.
// The checksum is the same whatever the roots hold; these texts are accepted only as long as the
// scan does not hold it against the content.
std::string store(const std::string& roots) {
    return R"({"checksum":"2f82ee52469c242562e7fa922e50b4f2","roots":{)" + roots +
           R"(},"version":1})";
}

// Each argument is the root's whole JSON value: a folder, or "{}" for a root with nothing in it.
std::string threeRoots(const std::string& bar, const std::string& other,
                       const std::string& synced) {
    return store(R"("bookmark_bar":)" + bar + R"(,"other":)" + other + R"(,"synced":)" + synced);
}

// Checks the scan's answer and returns what the visitor was given. The links are collected
// whatever the answer is, so comparing them with an empty list after a refusal shows that nothing
// was handed out before the fault was met.
Links scan(std::string_view json, bool expectedAnswer = true) {
    Links links;
    EXPECT_EQ(scanChromiumBookmarks(json,
                                    [&](std::string_view title, std::string_view address) {
                                        // The visitor receives views; the pair of strings copies
                                        // them, so the links don't depend on how long the scan
                                        // keeps its text.
                                        links.emplace_back(title, address);
                                    }),
              expectedAnswer);
    return links;
}

// The roots are visited as bar, other, synced, and folders themselves are not reported. An object
// with roots is answered with true even when it yields no link, as the row with empty roots shows.
TEST(ChromiumScan, TakesTheUrlNodesOfTheThreeRootsDepthFirst) {
    const std::string empty = folder("Mobile bookmarks", {});
    const struct {
        const char* label;
        std::string json;
        // In the order of the visitor's calls. Of the seven children in "missing or odd fields"
        // three are reported: a url node counts even without a usable name or address, which then
        // becomes empty. The node without a type, the folder whose children are no list, the bare
        // string and the bare list are passed over.
        Links links;
    } cases[] = {
        {"the roots in their order, whatever the file's order",
         store(R"("synced":)" + folder("Mobile", {link("S", "http://s/")}) + R"(,"other":)" +
               folder("Other", {link("O", "http://o/")}) + R"(,"bookmark_bar":)" +
               folder("Bar", {link("B", "http://b/")})),
         {{"B", "http://b/"}, {"O", "http://o/"}, {"S", "http://s/"}}},
        {"nested folders depth first, children in file order",
         threeRoots(folder("Bar", {link("1", "http://1/"),
                                   folder("F", {link("2", "http://2/"),
                                                folder("G", {link("3", "http://3/")}),
                                                link("4", "http://4/")}),
                                   link("5", "http://5/")}),
                    empty, empty),
         {{"1", "http://1/"},
          {"2", "http://2/"},
          {"3", "http://3/"},
          {"4", "http://4/"},
          {"5", "http://5/"}}},
        {"empty and non-ASCII titles, raw and escaped",
         threeRoots(folder("Bar", {link("", "http://empty/"), link("Café Zürich", "http://c/"),
                                   link(R"(\u00c9t\u00e9 \ud83d\ude00 \"q\" a\/b)", "http://e/")}),
                    empty, empty),
         {{"", "http://empty/"},
          {"Café Zürich", "http://c/"},
          {"\xc3\x89t\xc3\xa9 \xf0\x9f\x98\x80 \"q\" a/b", "http://e/"}}},
        {"javascript: and other addresses as they stand",
         threeRoots(folder("Bar", {link("js", "javascript:alert(1)"),
                                   link("chrome", "chrome://settings/")}),
                    empty, empty),
         {{"js", "javascript:alert(1)"}, {"chrome", "chrome://settings/"}}},
        {"folders with no children, or none listed",
         threeRoots(folder("Bar", {folder("Empty", {}), R"({"name":"bare","type":"folder"})",
                                   link("after", "http://after/")}),
                    R"({"name":"Other","type":"folder"})", empty),
         {{"after", "http://after/"}}},
        {"missing or odd fields",
         threeRoots(folder("Bar", {R"({"type":"url","url":"http://no-name/"})",
                                   R"({"type":"url","name":"no address"})",
                                   R"({"name":"no type","url":"http://no-type/"})",
                                   R"({"type":"url","name":7,"url":null})",
                                   R"({"type":"folder","name":"F","children":{"a":1}})",
                                   R"("not a node")", R"([1,2])"}),
                    empty, empty),
         {{"", "http://no-name/"}, {"no address", ""}, {"", ""}}},
        {"an empty roots object", store(""), {}},
        {"other roots and roots that are no object are passed over",
         store(R"("workspace":)" + folder("W", {link("w", "http://w/")}) +
               R"(,"bookmark_bar":[1],"other":"x","synced":)" +
               folder("S", {link("S", "http://s/")})),
         {{"S", "http://s/"}}},
        {"a byte order mark before the object",
         "\xEF\xBB\xBF" + threeRoots(folder("Bar", {link("B", "http://b/")}), empty, empty),
         {{"B", "http://b/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.json), c.links);
    }
}

TEST(ChromiumScan, MalformedTextOrNoRootsGivesNothing) {
    // A text that would be accepted as it stands, so each cut or addition below is the sole reason
    // for its refusal. It ends in "version":1}, so dropping the last character and adding ",}"
    // gives "version":1,}.
    const std::string whole = threeRoots(folder("Bar", {link("B", "http://b/")}), "{}", "{}");
    const struct {
        const char* label;
        std::string json;
    } cases[] = {
        {"empty", ""},
        {"cut off halfway", whole.substr(0, whole.size() / 2)},
        {"the last brace missing", whole.substr(0, whole.size() - 1)},
        {"a trailing comma", whole.substr(0, whole.size() - 1) + ",}"},
        {"text after the object", whole + "{}"},
        {"invalid UTF-8 in a title",
         threeRoots(folder("Bar", {link("\xff\xfe", "http://b/")}), "{}", "{}")},
        {"no roots", R"({"checksum":"x","version":1})"},
        {"roots that are no object",
         R"({"roots":[)" + folder("Bar", {link("B", "http://b/")}) + "]}"},
        {"a list, not an object", "[" + whole + "]"},
        {"HTML", "<!DOCTYPE NETSCAPE-Bookmark-file-1><DT><A HREF=\"http://b/\">B</A>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // In several rows the bar and its link are complete before the text goes wrong, and still
        // the link must not be reported: the whole text has to be valid before the visitor sees
        // anything.
        EXPECT_EQ(scan(c.json, false), Links{});
    }
}

// Wraps the innermost value in the given number of folders, each the only child of the one around
// it. Depth 2 around X gives a folder holding a folder holding X. Loops rather than recursion, so
// building 100000 levels takes no stack here.
std::string nested(size_t depth, const std::string& innermost) {
    std::string json;
    for (size_t i = 0; i < depth; ++i) {
        json += R"({"type":"folder","children":[)";
    }
    json += innermost;
    for (size_t i = 0; i < depth; ++i) {
        json += "]}";
    }
    return json;
}

TEST(ChromiumScan, DeepFoldersAreFoundAndHostileNestingIsRefused) {
    const std::string deep = link("deep", "http://deep/");
    // Each folder adds an object and a list, so 400 folders are about 800 levels of JSON. The scan
    // must reach the link through all of them.
    EXPECT_EQ(scan(threeRoots(nested(400, deep), "{}", "{}")), (Links{{"deep", "http://deep/"}}));
    // A file no browser writes, nested far beyond any parser's stack: refused whole.
    EXPECT_EQ(scan(threeRoots(nested(100000, deep), "{}", "{}"), false), Links{});
    // A list gets false at any depth; what this adds is nesting outside any root, which must also
    // end in an answer and not in an exhausted stack.
    EXPECT_EQ(scan(std::string(100000, '[') + std::string(100000, ']'), false), Links{});
}

// The first character after an optional byte order mark and JSON's whitespace (space, tab, CR, LF)
// decides, and only an opening brace means Chromium. A vertical tab is not JSON whitespace, and
// two of the mark's three bytes are no mark, so both rows count as bookmark text, as does an empty
// head.
TEST(StoreFormat, AJsonObjectIsAChromiumFile) {
    const struct {
        std::string head;
        StoreFormat format;
    } cases[] = {
        {"{", StoreFormat::ChromiumJson},
        {" \t\r\n{\"roots\"", StoreFormat::ChromiumJson},
        {"\xEF\xBB\xBF{", StoreFormat::ChromiumJson},
        {"\xEF\xBB\xBF \n{", StoreFormat::ChromiumJson},
        {"", StoreFormat::BookmarkText},
        {"\xEF\xBB\xBF", StoreFormat::BookmarkText},
        {"   ", StoreFormat::BookmarkText},
        {"[{}]", StoreFormat::BookmarkText},
        {"\v{", StoreFormat::BookmarkText},
        {"\xEF\xBB{", StoreFormat::BookmarkText},
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1>", StoreFormat::BookmarkText},
        {"Opera Hotlist version 2.0\n{", StoreFormat::BookmarkText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(detectStoreFormat(c.head), c.format);
    }
}

// The file a browser of the Chromium family keeps, in the Netscape and the Opera locations.
class ChromiumFileInSlot : public ::testing::Test {
  protected:
    void SetUp() override { test::testSettings = SettingsVariables{}; }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    // A Bookmarks file with the given bar, written in its place by renaming, as the browser does.
    std::u16string writeStore(const std::string& relative, const std::vector<std::string>& bar) {
        const std::filesystem::path written =
            files.write(relative + ".tmp", threeRoots(folder("Bar", bar), "{}", "{}"));
        // Renaming replaces a file that already has this name, so a test can call writeStore
        // repeatedly for one path and leave modMain's location as it is.
        std::filesystem::rename(written, files.path() / relative);
        return files.programPath(relative);
    }

    BookmarkList visit(std::u16string query, int16_t searchMode = OPT_BY_NAME) {
        test::testSettings.SearchMode = searchMode;
        return test::candidatesOffered(std::move(query), [](CandidateCollector& collector) {
            visitNetscape(test::testSearchSettings(), collector);
            visitOpera(test::testSearchSettings(), collector);
        });
    }

    test::TempFolder files;
};

// Chosen so that "news" tells the search modes apart: it is in the name of the first bookmark, in
// the address of the second, and in neither field of the other two.
const std::vector<std::string> kBar = {
    link("Daily News", "http://daily.example/"), link("Weather", "http://news.example/"),
    link("Café Zürich", "http://caf%C3%A9.example/"), link("Other", "http://other.example/")};

TEST_F(ChromiumFileInSlot, EachSlotOffersTheMatchesWithItsOwnLogLines) {
    const std::u16string file = writeStore("Bookmarks", kBar);
    const struct {
        const char* label;
        int16_t* flag;
        std::u16string* location;
        std::string reading;
        std::string parsing;
        std::string parsed;
    } slots[] = {
        {"Netscape Main", &test::testSettings.DoNetscape, &test::testSettings.NetscapeMain,
         "$ Reading Netscape File: ", "+ Parsing Netscape File: <stamp>",
         "- Netscape file parsed: <stamp>"},
        {"Netscape Alt", &test::testSettings.DoNetscapeEx, &test::testSettings.NetscapeAlt,
         "$ Reading Netscape File: ", "+ Parsing Netscape File: <stamp>",
         "- Netscape file parsed: <stamp>"},
        {"Opera Main", &test::testSettings.DoOpera, &test::testSettings.OperaMain,
         "$ Reading Opera File: ", "+ Parsing Opera File: <stamp>", "- Opera file parsed: <stamp>"},
        {"Opera Alt", &test::testSettings.DoOperaEx, &test::testSettings.OperaAlt,
         "$ Reading Opera File: ", "+ Parsing Opera File: <stamp>", "- Opera file parsed: <stamp>"},
    };
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        BookmarkList found;
    } searches[] = {
        {"by name", u"news", OPT_BY_NAME, {{u"Daily News", u"http://daily.example/", u"Bar"}}},
        {"by address", u"news", OPT_BY_URL, {{u"Weather", u"http://news.example/", u"Bar"}}},
        {"by both",
         u"news",
         OPT_BY_BOTH,
         {{u"Daily News", u"http://daily.example/", u"Bar"},
          {u"Weather", u"http://news.example/", u"Bar"}}},
        {"a non-ASCII title, folded",
         u"café zü",
         OPT_BY_NAME,
         {{u"Café Zürich", u"http://caf%C3%A9.example/", u"Bar"}}},
        {"an ASCII query inside a non-ASCII title",
         u"rich",
         OPT_BY_NAME,
         {{u"Café Zürich", u"http://caf%C3%A9.example/", u"Bar"}}},
        {"no valid search field", u"news", 5, {}},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.label);
        test::testSettings = SettingsVariables{};
        *slot.flag = OPT_YES;
        *slot.location = file;
        for (const auto& search : searches) {
            SCOPED_TRACE(search.label);
            test::DebugLogCapture log;
            EXPECT_EQ(visit(search.query, search.searchMode), search.found);
            EXPECT_EQ(
                log.linesWithoutStamps(),
                (std::vector<std::string>{slot.reading + u8(file), slot.parsing, slot.parsed}));
        }
    }
}

TEST_F(ChromiumFileInSlot, TheFormatIsTakenFromTheContentNeverTheName) {
    const std::u16string json = writeStore("bookmarks.html", kBar);
    files.write("Bookmarks", "<DT><A HREF=\"http://html.example/\">HTML news</A>");
    files.write("hotlist", "#URL\n\tNAME=Hotlist news\n\tURL=http://adr.example/\n");
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.DoNetscapeEx = OPT_YES;
    test::testSettings.DoOpera = OPT_YES;
    test::testSettings.DoOperaEx = OPT_YES;
    test::testSettings.NetscapeMain = json;
    test::testSettings.NetscapeAlt = files.programPath("Bookmarks");
    test::testSettings.OperaMain = files.programPath("hotlist");
    test::testSettings.OperaAlt = json;
    const Bookmark daily{u"Daily News", u"http://daily.example/", u"Bar"};
    EXPECT_EQ(visit(u"news"), (BookmarkList{daily,
                                            {u"HTML news", u"http://html.example/"},
                                            {u"Hotlist news", u"http://adr.example/"},
                                            daily}));
}

TEST_F(ChromiumFileInSlot, MalformedFileIsReadButOffersNothing) {
    const std::string whole = threeRoots(folder("Bar", kBar), "{}", "{}");
    files.write("Bookmarks", whole.substr(0, whole.size() - 2));
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = files.programPath("Bookmarks");
    // With the query's bytes in the file and without them: the same lines either way.
    for (const std::u16string query : {u"news", u"zephyr"}) {
        SCOPED_TRACE(u8(query));
        test::DebugLogCapture log;
        EXPECT_EQ(visit(query), BookmarkList{});
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{
                      "$ Reading Netscape File: " + u8(test::testSettings.NetscapeMain),
                      "+ Parsing Netscape File: <stamp>", "- Netscape file parsed: <stamp>"}));
    }
}

// The file is searched for the query's bytes before it is parsed, and a bookmark's bytes before
// it is decoded: a match that only the decoded text shows is found all the same.
TEST_F(ChromiumFileInSlot, MatchesInEscapedOrFoldedTextAreFound) {
    const struct {
        const char* label;
        std::string name;
        std::string url;
        std::u16string query;
        int16_t searchMode;
        Bookmark found;
    } cases[] = {
        {"an escaped letter in a name",
         R"(Daily N\u0065ws)",
         "http://daily.example/",
         u"news",
         OPT_BY_NAME,
         {u"Daily News", u"http://daily.example/", u"Bar"}},
        {"an escaped capital",
         R"(\u004EEWS today)",
         "http://daily.example/",
         u"news",
         OPT_BY_NAME,
         {u"NEWS today", u"http://daily.example/", u"Bar"}},
        {"escaped slashes in an address",
         "Slashes",
         R"(http:\/\/a.example\/path)",
         u"example/path",
         OPT_BY_URL,
         {u"Slashes", u"http://a.example/path", u"Bar"}},
        {"an escaped letter beyond ASCII",
         R"(Caf\u00e9 du port)",
         "http://c/",
         u"café",
         OPT_BY_NAME,
         {u"Café du port", u"http://c/", u"Bar"}},
        {"an ASCII query inside a name beyond ASCII",
         "Café Zürich",
         "http://c/",
         u"caf",
         OPT_BY_NAME,
         {u"Café Zürich", u"http://c/", u"Bar"}},
        {"the Kelvin sign, which folds onto k",
         "\xE2\x84\xAA"
         "elvin scale",
         "http://k/",
         u"kelvin",
         OPT_BY_NAME,
         {u"\u212Aelvin scale", u"http://k/", u"Bar"}},
    };
    test::testSettings.DoOpera = OPT_YES;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.OperaMain =
            writeStore("Bookmarks", {link("Other", "http://other.example/"), link(c.name, c.url)});
        EXPECT_EQ(visit(c.query, c.searchMode), BookmarkList{c.found});
        EXPECT_EQ(visit(u"zephyr", c.searchMode), BookmarkList{});
    }
}

TEST_F(ChromiumFileInSlot, LargeFilesAreReadToTheirEnd) {
    std::vector<std::string> bar(30000, link("Bookmark", "http://bookmark.example/"));
    bar.push_back(link("Last news", "http://last/"));
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = writeStore("Bookmarks", bar);
    EXPECT_EQ(visit(u"news"), (BookmarkList{{u"Last news", u"http://last/", u"Bar"}}));
    // Far larger than any browser writes, and no JSON after its first byte: nothing, and the
    // next file is read as before. In a process of its own, whose memory the parse of so large
    // a file leaves as it may.
    const std::filesystem::path huge = files.write("Huge", "{");
    std::filesystem::resize_file(huge, size_t{200} << 20);
    const std::u16string hugePath = files.programPath("Huge");
    const std::u16string bookmarks = test::testSettings.NetscapeMain;
    const int result = test::runInChild(
        [&] {
            test::testSettings.NetscapeMain = hugePath;
            const bool nothing = visit(u"news").empty();
            test::testSettings.NetscapeMain = bookmarks;
            const bool lastFound =
                visit(u"news") == BookmarkList{{u"Last news", u"http://last/", u"Bar"}};
            return nothing && lastFound ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_EQ(result, 0);
}

TEST_F(ChromiumFileInSlot, EverySearchReadsTheFileAnew) {
    const std::u16string file = writeStore("Bookmarks", {link("Old news", "http://old/")});
    test::testSettings.DoOpera = OPT_YES;
    test::testSettings.OperaMain = file;
    EXPECT_EQ(visit(u"news"), (BookmarkList{{u"Old news", u"http://old/", u"Bar"}}));
    writeStore("Bookmarks", {link("New news", "http://new/"), link("Old news", "http://old/")});
    EXPECT_EQ(visit(u"news"), (BookmarkList{{u"New news", u"http://new/", u"Bar"},
                                            {u"Old news", u"http://old/", u"Bar"}}));
    // A shorter file after a longer one: nothing of the longer one's bytes is read again.
    writeStore("Bookmarks", {link("news", "http://n/")});
    EXPECT_EQ(visit(u"news"), (BookmarkList{{u"news", u"http://n/", u"Bar"}}));
    files.write("Bookmarks", "{\"roots\":{\"bookmark_bar\":");
    EXPECT_EQ(visit(u"news"), BookmarkList{});
}

// Chromium's own file: each bookmark carries its folders, the root named as the file names it.
TEST(ChromiumFolders, TheBrowsersOwnFileNamesEachBookmarksFolders) {
    const char* source = std::getenv("WENDREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    test::TempFolder files;
    std::filesystem::copy(
        std::string(source) + "/tests/fuzz/seeds/chromium_bookmarks/written-by-chromium.json",
        files.path() / "Bookmarks");
    test::testSettings = SettingsVariables{};
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = files.programPath("Bookmarks");
    const Bookmark daily{u"Daily News", u"https://news.example/", u"Bookmarks bar"};
    const Bookmark cafe{u"Café Zürich", u"https://cafe.example/z", u"Bookmarks bar/Work"};
    const Bookmark other{u"Other news", u"https://other.example/news", u"Other bookmarks"};
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        MatchScope scope;
        BookmarkList found;
    } cases[] = {
        {"one fragment, by both", u"news", OPT_BY_BOTH, {}, {daily, other}},
        {"a folder's name is no fragment of the name", u"work", OPT_BY_NAME, {}, {}},
        {"every word, one in the folder", u"work zür", OPT_BY_NAME, {true}, {cafe}},
        {"every word, the root's name", u"bar news", OPT_BY_NAME, {true}, {daily}},
        {"every word by address: the folder does not count", u"work cafe", OPT_BY_URL, {true}, {}},
        {"a folder left out, at any depth", u"e", OPT_BY_NAME, {false, {u"work"}}, {daily, other}},
        {"a root left out by its name",
         u"news",
         OPT_BY_BOTH,
         {true, {u"Other bookmarks"}},
         {daily}},
        {"a path left out", u"e", OPT_BY_NAME, {false, {u"Bookmarks bar/Work"}}, {daily, other}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.SearchMode = c.searchMode;
        EXPECT_EQ(test::candidatesOffered(c.query, c.scope, visitNetscape), c.found);
    }
    test::testSettings = SettingsVariables{};
}

}  // namespace
}  // namespace wendrel
