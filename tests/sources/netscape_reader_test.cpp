#include "sources/netscape_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/bookmark_file_scan_checks.h"
#include "support/candidates_offered.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::kNetscapeScans;
using Links = test::Entries;  // title, address
using ExactLinks = test::ScannedEntries;

Links scan(const std::string& text) {
    return test::scanEveryWay(kNetscapeScans, text);
}

// The pairs come back as UTF-16 strings, so the sizes compared below count UTF-16 units, which for
// ASCII text equal its bytes.
ExactLinks scanBytes(std::string_view bytes) {
    return test::scanBytes(kNetscapeScans, bytes);
}

TEST(NetscapeScan, CutsEachLinkByTheCharactersAroundIt) {
    const struct {
        const char* label;
        std::string text;
        Links links;
    } cases[] = {
        {"header and folder headings only",
         test::kNetscapeHeader +
             "    <DT><H3 ADD_DATE=\"1\">News</H3>\n    <DL><p>\n    </DL><p>\n</DL><p>\n",
         {}},
        {"LF line ends",
         test::kNetscapeHeader + "    <DT><A HREF=\"http://a/\" ADD_DATE=\"1\">A</A>\n"
                                 "    <DT><A HREF=\"http://b/\">B</A>\n</DL><p>\n",
         {{"A", "http://a/"}, {"B", "http://b/"}}},
        {"CR LF line ends",
         test::kNetscapeHeader + "    <DT><A HREF=\"http://a/\" ADD_DATE=\"1\">A</A>\r\n"
                                 "    <DT><A HREF=\"http://b/\">B</A>\r\n</DL><p>\r\n",
         {{"A", "http://a/"}, {"B", "http://b/"}}},
        {"nested folders: links found, headings never",
         test::kNetscapeHeader +
             "<DT><H3>Outer</H3>\n<DL><p>\n  <DT><A HREF=\"http://1/\">One</A>\n"
             "  <DT><H3 FOLDED>Inner</H3>\n  <DD>About the inner folder\n  <DL><p>\n"
             "    <DT><A HREF=\"http://2/\">Two</A>\n  </DL><p>\n</DL><p>\n"
             "<DT><A HREF=\"http://3/\">Three</A>\n",
         {{"One", "http://1/"}, {"Two", "http://2/"}, {"Three", "http://3/"}}},
        {"empty address and empty title, and the link after them",
         "<DT><A HREF=\"\">No address</A><DT><A HREF=\"http://x/\"></A>"
         "<DT><A HREF=\"ftp://y\">Next</A>",
         {{"No address", ""}, {"", "http://x/"}, {"Next", "ftp://y"}}},
        {"title with > taken whole, title with < cut before it",
         "<DT><A HREF=\"http://a/\">1 > 0</A>\n<DT><A HREF=\"http://b/\">0 < 1</A>\n",
         {{"1 > 0", "http://a/"}, {"0 ", "http://b/"}}},
        {"character references decoded in title and address",
         "<DT><A HREF=\"http://a/?x=1&amp;y=2\">Tom &amp; Jerry</A>",
         {{"Tom & Jerry", "http://a/?x=1&y=2"}}},
        {"long attributes after the address, link after a separator on the same line",
         "<DT><A HREF=\"http://a/\" ICON_URI=\"http://a/i\" ICON=\"data:image/png;base64,iVBO+/=\">"
         "A</A>\n<HR>    <DT><A HREF=\"http://b/\" TAGS=\"x,y\">B</A>\n",
         {{"A", "http://a/"}, {"B", "http://b/"}}},
        {"blanks kept, case kept, blank before the tag's end",
         "<DT><A HREF=\" Http://A/ \" LAST_MODIFIED=\"1\" > Spaced Title </A>",
         {{" Spaced Title ", " Http://A/ "}}},
#ifdef _WIN32
        {"title and address in the ANSI code page",
         "<DT><A HREF=\"http://t.example/\xE9t\xE9/\">Caf\xE9 \x80</A>",
         {{"Café €", "http://t.example/été/"}}},
#else
        {"UTF-8 title and address",
         "<DT><A HREF=\"http://t.example/葡萄/\">Café 中国</A>",
         {{"Café 中国", "http://t.example/葡萄/"}}},
#endif
        {"lower-case marker, blank inside the marker, HREF not first: none recognised",
         "<dt><a href=\"http://a/\">a</a>\n<DT> <A HREF=\"http://b/\">b</A>\n"
         "<DT><A ADD_DATE=\"1\" HREF=\"http://c/\">c</A>\n",
         {}},
        {"the opening quote is not looked at",
         "<DT><A HREF='http://a/\">A</A>",
         {{"A", "http://a/"}}},
        {"a title without its closing tag hides the link that follows it",
         "<DT><A HREF=\"http://a/\">A<DT><A HREF=\"http://b/\">B</A><DT><A "
         "HREF=\"http://c/\">C</A>",
         {{"A", "http://a/"}, {"C", "http://c/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.text), c.links);
    }
}

// Each field is cut out first and then decoded: a reference for "<" or a quote ends no field.
TEST(NetscapeScan, CharacterReferencesInTitleAndAddressAreDecoded) {
    const struct {
        const char* written;
        const char* decoded;
    } cases[] = {
        {"Q&amp;A", "Q&A"},
        {"&lt;b&gt; &quot;x&quot; &#39;y&#39; &apos;z&apos;", "<b> \"x\" 'y' 'z'"},
        {"&#38; &#x26; &#X26; &#0038;", "& & & &"},
        {"caf&eacute; &Eacute;&nbsp;&copy; &euro;&hellip;",
         "caf\u00E9 \u00C9\u00A0\u00A9 \u20AC\u2026"},
        {"&#xE9;&#233;&#x4E2D;&#128512;&#x10FFFF;", "\u00E9\u00E9\u4E2D\U0001F600\U0010FFFF"},
        {"&amp;amp; &#38;lt;", "&amp; &lt;"},
        // 128 to 159 as Windows-1252, in decimal and hexadecimal, at both ends of the range;
        // the five it leaves undefined stay their own code points.
        {"&#128; &#x80; &#130; &#150;&#151; &#x93;q&#x94; &#153; &#156; &#159; &#x9F;",
         "\u20AC \u20AC \u201A \u2013\u2014 \u201Cq\u201D \u2122 \u0153 \u0178 \u0178"},
        {"&#129; &#141; &#143; &#144; &#157;", "\u0081 \u008D \u008F \u0090 \u009D"},
        {"&#127; &#160; &#x7F; &#xA0;", "\u007F \u00A0 \u007F \u00A0"},
        // Unknown, malformed or out of range: kept as written.
        {"AT&T & co &unknown; &AMP; &amp &#; &#x; &#12a; &#xG; &;",
         "AT&T & co &unknown; &AMP; &amp &#; &#x; &#12a; &#xG; &;"},
        {"&#0; &#x0; &#xD800; &#57343; &#x110000; &#99999999999999999999;",
         "&#0; &#x0; &#xD800; &#57343; &#x110000; &#99999999999999999999;"},
        {"&&amp;; &#&#38;", "&&; &#&"},
        {"ends in &", "ends in &"},
        {"ends in &amp", "ends in &amp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string link =
            std::string("<DT><A HREF=\"http://h/?") + c.written + "\">" + c.written + "</A>\n";
        EXPECT_EQ(scan(link), (Links{{c.decoded, std::string("http://h/?") + c.decoded}}));
    }
}

// The search looks for the query's bytes before it takes a link apart: a link whose fields
// hold the query only once decoded is found all the same, by name and by address, in every
// scan the search makes, and offered with its fields decoded.
TEST(NetscapeReader, TheSearchMatchesTheDecodedTitleAndAddress) {
    std::string bytes = test::kNetscapeHeader;
    for (int k = 0; k < 3000; ++k) {
        bytes += "<DT><A HREF=\"http://filler.example/" + std::to_string(k) + "\">Filler " +
                 std::to_string(k) + "</A>\n";
        if (k == 1500) {
            bytes +=
                "<DT><A HREF=\"http://qa.example/?a=1&amp;b=2\">Q&amp;A &#60;tips&#x3E;</A>\n"
                "<DT><A HREF=\"http://amp.example/&#38;&#x41;\">Amp &#38; &#x41;</A>\n";
        }
    }
    const Bookmark qa{u"Q&A <tips>", u"http://qa.example/?a=1&b=2"};
    const Bookmark amp{u"Amp & A", u"http://amp.example/&A"};
    const struct {
        const char16_t* query;
        int16_t searchMode;
        std::vector<Bookmark> found;
    } cases[] = {
        {u"&", OPT_BY_NAME, {qa, amp}}, {u"q&a", OPT_BY_NAME, {qa}},
        {u"<tips>", OPT_BY_NAME, {qa}}, {u"& a", OPT_BY_NAME, {amp}},
        {u"amp;", OPT_BY_NAME, {}},     {u"a=1&b=2", OPT_BY_URL, {qa}},
        {u"/&a", OPT_BY_URL, {amp}},    {u"a=1&b=2", OPT_BY_NAME, {}},
        {u"&amp;", OPT_BY_BOTH, {}},    {u"&", OPT_BY_BOTH, {qa, amp}},
    };
    test::TempFolder folder;
    folder.write("refs.html", bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.query) + " by " + std::to_string(c.searchMode));
        test::testSettings = SettingsVariables{};
        test::testSettings.SearchMode = c.searchMode;
        const std::vector<Bookmark> expected = c.found;
        for (const size_t pieceSize : {size_t{7}, size_t{4096}, bytes.size()}) {
            const BookmarkList found =
                test::candidatesOffered(c.query, [&](CandidateCollector& collector) {
                    offerNetscapeBytesInPieces(bytes, pieceSize, collector);
                });
            EXPECT_EQ(std::vector<Bookmark>(found.begin(), found.end()), expected)
                << "pieces of " << pieceSize;
        }
        const BookmarkList inChunks =
            test::candidatesOffered(c.query, [&](CandidateCollector& collector) {
                offerNetscapeBytesInChunks(bytes, 4096, 3, collector);
            });
        EXPECT_EQ(std::vector<Bookmark>(inChunks.begin(), inChunks.end()), expected);
        test::testSettings.DoNetscape = OPT_YES;
        test::testSettings.NetscapeMain = folder.programPath("refs.html");
        const BookmarkList read = test::candidatesOffered(c.query, visitNetscape);
        EXPECT_EQ(std::vector<Bookmark>(read.begin(), read.end()), expected);
    }
    test::testSettings = SettingsVariables{};
}

// A field whose closing delimiter is missing runs to the end of the text, a field that would
// start after it is empty, and the scan ends there.
TEST(NetscapeScan, DamagedLastLinkIsCutAtTheEndOfTheText) {
    const std::string before = "<DT><A HREF=\"http://ok/\">OK</A>\n";
    // Each text starts with an intact link, to show that damage later on leaves earlier links
    // alone. With `<DT><A HREF=` at the very end there is not even an opening quote to pass over,
    // so that step must stop at the end of the text; the link still counts, with both fields
    // empty.
    const struct {
        const char* label;
        std::string text;
        Links links;
    } cases[] = {
        {"no closing quote",
         before + "<DT><A HREF=\"http://cut",
         {{"OK", "http://ok/"}, {"", "http://cut"}}},
        {"no closing quote, later markers swallowed",
         before + "<DT><A HREF=\"http://cut>Cut</A>\n<DT><A HREF=\n",
         {{"OK", "http://ok/"}, {"", "http://cut>Cut</A>\n<DT><A HREF=\n"}}},
        {"no > after the address",
         before + "<DT><A HREF=\"http://x\" ADD_DATE=\"1",
         {{"OK", "http://ok/"}, {"", "http://x"}}},
        {"no < after the title",
         before + "<DT><A HREF=\"http://x\">Last title\n",
         {{"OK", "http://ok/"}, {"Last title\n", "http://x"}}},
        {"marker at the very end", before + "<DT><A HREF=", {{"OK", "http://ok/"}, {"", ""}}},
        {"marker and opening quote at the very end",
         before + "<DT><A HREF=\"",
         {{"OK", "http://ok/"}, {"", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.text), c.links);
    }
}

// Were a failed search to send the scan back to the start, these texts would never end.
TEST(NetscapeScan, TextOfNothingButMarkersEndsAfterOneLink) {
    std::string markers;
    for (int i = 0; i < 100000; ++i) {
        markers += "<DT><A HREF=";
    }
    const ExactLinks unquoted = scanBytes(markers);
    ASSERT_EQ(unquoted.size(), 1u);
    // The marker has 12 characters and one more is passed over as the opening quote. No `"`
    // follows, so the address takes the other 1,200,000 - 13 characters.
    EXPECT_EQ(unquoted[0].second.size(), markers.size() - 13);

    // Each marker's own ">" ends the tag before it, so every second marker gives an empty link.
    std::string quoted;
    for (int i = 0; i < 100000; ++i) {
        quoted += "<DT><A HREF=\"\"";
    }
    // After the first empty address, the `>` of the second `<DT>` ends the tag and the `<` of its
    // `<A` ends an empty title. That uses up the second marker, so the scan goes on at the third:
    // 100,000 markers give 50,000 links.
    EXPECT_EQ(scanBytes(quoted), ExactLinks(50000, {u"", u""}));
}

// The byte scan decodes only the fields, so it must meet every character the decoded text has
// at the same place, the opening quote of several bytes included.
TEST(NetscapeScan, ByteScanGivesWhatTheDecodedTextGives) {
    // No links are listed because the scan of the decoded text is the reference. The opening quote
    // is one character but may be several bytes: in the cut sequence, \xF0 announces four bytes
    // and the fourth is the closing `"`. A byte scan that relied on the lead byte would swallow it
    // and run the address on to the end.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"byte order mark", "\xEF\xBB\xBF<DT><A HREF=\"http://a/\">A</A>"},
        {"invalid bytes in title and address",
         "<DT><A HREF=\"http://\x8A\xFF/\">Caf\x8E \xC3</A><DT><A HREF=\"x\">\xE2\x82</A>"},
        {"two-byte opening quote", "<DT><A HREF=\xC3\xA9http://a/\">A</A>"},
        {"four-byte opening quote", "<DT><A HREF=\xF0\x9F\x98\x80http://a/\">A</A>"},
        {"cut sequence as opening quote", "<DT><A HREF=\xF0\x9F\x98\">A</A>"},
        {"lone lead byte as opening quote", "<DT><A HREF=\xC3\"\">A</A>"},
        {"opening quote of several bytes at the very end", "<DT><A HREF=\xE4\xB8\xAD"},
        {"supplementary characters in the fields",
         "<DT><A HREF=\"http://\xF0\x9F\x98\x80/\">\xF0\x9F\x98\x80</A>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::expectByteScanGivesWhatTheDecodedTextGives(kNetscapeScans, c.bytes);
    }
}

TEST(NetscapeScan, LinkThatCannotBeTakenCostsOnlyItself) {
    // The refused link stands in the middle, so C in the result shows that the scan went on after
    // it.
    EXPECT_EQ(test::namesTakenRefusing(
                  kNetscapeScans,
                  "<DT><A HREF=\"1\">A</A><DT><A HREF=\"2\">B</A><DT><A HREF=\"3\">C</A>", u"B"),
              (std::vector<std::u16string>{u"A", u"C"}));
}

// A file of several megabytes is scanned in chunks on several threads: the matches, their
// order and the log lines are those of one scan in the system code page; a file that declares
// a charset of its own is decoded by it all the same.
TEST(NetscapeReader, LargeFileGivesTheMatchesOfOneScanInItsOrder) {
    std::string links;
    for (int k = 0; k < 70000; ++k) {
        const std::string number = std::to_string(k);
        links += k % 1000 == 7 ? "<DT><A HREF=\"http://x/<DT><A HREF=\">News in an address " +
                                     number + "</A>\n"
                 : k % 3 == 0 ? "<DT><A HREF=\"http://site.example/" + number +
                                    "\" ADD_DATE=\"1\">Daily news \xE9 " + number + "</A>\n"
                              : "<DT><A HREF=\"http://other.example/" + number + "\">Other " +
                                    number + std::string(k % 50, 'o') + "</A>\n";
    }
    links += "<DT><A HREF=\"http://last.example/\">Last news";
    const struct {
        const char* label;
        std::string header;
        std::u16string accent;
    } cases[] = {
        {"no charset declared",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n", u"\uFFFD"},
        {"windows-1252",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n",
         u"\u00E9"},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bytes = c.header + links;
        ASSERT_GT(bytes.size(), 5u << 20);
        folder.write("large.html", bytes);
        test::testSettings = SettingsVariables{};
        test::testSettings.DoNetscape = OPT_YES;
        test::testSettings.NetscapeMain = folder.programPath("large.html");
        test::DebugLogCapture log;
        const BookmarkList found = test::candidatesOffered(u"news", visitNetscape);
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{
                      "$ Reading Netscape File: " + test::u8(test::testSettings.NetscapeMain),
                      "+ Parsing Netscape File: <stamp>", "- Netscape file parsed: <stamp>"}));
        const BookmarkList expected =
            test::candidatesOffered(u"news", [&](CandidateCollector& collector) {
                offerNetscapeBytesInPieces(bytes, 4096, collector);
            });
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            std::u16string title = expected[i].Name;
            const size_t accent = title.find(u'\uFFFD');
            if (accent != std::u16string::npos) {
                title.replace(accent, 1, c.accent);
            }
            ASSERT_EQ(found[i], (Bookmark{title, expected[i].URL})) << "match " << i;
        }
        EXPECT_EQ(found.back(), (Bookmark{u"Last news", u"http://last.example/"}));
    }
    test::testSettings = SettingsVariables{};
}

}  // namespace
}  // namespace wendrel
