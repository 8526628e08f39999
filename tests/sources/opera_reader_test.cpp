#include "sources/opera_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;
using Entries = std::vector<std::pair<std::string, std::string>>;  // name, address
using ExactEntries = std::vector<std::pair<std::u16string, std::u16string>>;

ExactEntries scanText(std::u16string_view text) {
    ExactEntries entries;
    scanOperaText(text, [&](std::u16string_view name, std::u16string_view address) {
        entries.emplace_back(name, address);
    });
    return entries;
}

ExactEntries scanBytes(std::string_view bytes) {
    ExactEntries entries;
    scanOperaBytes(bytes, [&](std::u16string_view name, std::u16string_view address) {
        entries.emplace_back(name, address);
    });
    return entries;
}

// The same scan fed in pieces, as a file is read.
ExactEntries scanPieces(std::string_view bytes, size_t pieceSize) {
    ExactEntries entries;
    scanOperaBytesInPieces(bytes, pieceSize,
                           [&](std::u16string_view name, std::u16string_view address) {
                               entries.emplace_back(name, address);
                           });
    return entries;
}

// The entries of a UTF-8 text, as the byte scan gives them; the scan of the decoded text, and the
// scan fed in pieces of any size, must give exactly the same.
Entries scan(const std::string& text) {
    const ExactEntries fromBytes = scanBytes(text);
    EXPECT_EQ(fromBytes, scanText(platform::fromCodePage(text)));
    // Pieces cut every link at every place somewhere, and a piece of one byte grows the buffer.
    for (const size_t pieceSize : {1, 2, 3, 5, 8, 13, 64}) {
        EXPECT_EQ(scanPieces(text, pieceSize), fromBytes) << "pieces of " << pieceSize;
    }
    Entries entries;
    for (const auto& [name, address] : fromBytes) {
        entries.emplace_back(u8(name), u8(address));
    }
    return entries;
}

const std::string kHeader = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";

TEST(OperaScan, TakesTheNameAndAddressLinesAfterEachMarker) {
    const struct {
        const char* label;
        std::string text;
        Entries entries;
    } cases[] = {
        {"header only", kHeader, {}},
        {"folders only, and fields outside any entry",
         kHeader + "#FOLDER\n\tNAME=News\n\tURL=http://folder/\n\n-\n",
         {}},
        {"LF line ends",
         kHeader + "#URL\n\tID=1\n\tNAME=A\n\tURL=http://a/\n\tCREATED=1\n\n"
                   "#URL\n\tNAME=B\n\tURL=http://b/\n",
         {{"A", "http://a/"}, {"B", "http://b/"}}},
        {"CR LF line ends",
         "Opera Hotlist version 2.0\r\n\r\n#URL\r\n\tID=1\r\n\tNAME=A\r\n\tURL=http://a/\r\n"
         "\tCREATED=1\r\n\r\n#URL\r\n\tNAME=B\r\n\tURL=http://b/\r\n",
         {{"A", "http://a/"}, {"B", "http://b/"}}},
        {"two CRs before the line end lose only the last",
         "#URL\n\tNAME=A\r\r\n\tURL=http://a/\r\r\n",
         {{"A\r", "http://a/\r"}}},
        {"empty name, empty address",
         "#URL\n\tNAME=\n\tURL=http://a/\n#URL\n\tNAME=B\n\tURL=\n",
         {{"", "http://a/"}, {"B", ""}}},
        {"indentation dropped, blanks after the = kept",
         "#URL\n        NAME= Spaced \n  \t URL= http://a/ \n",
         {{" Spaced ", " http://a/ "}}},
        {"entries inside nested folders, folder names never",
         kHeader + "#FOLDER\n\tNAME=Outer\n\n#URL\n\tNAME=One\n\tURL=http://1/\n\n"
                   "#FOLDER\n\tNAME=Inner\n\n#URL\n\tNAME=Two\n\tURL=http://2/\n\n-\n\n-\n"
                   "#URL\n\tNAME=Three\n\tURL=http://3/\n",
         {{"One", "http://1/"}, {"Two", "http://2/"}, {"Three", "http://3/"}}},
        {"a name that holds URL= is still all name",
         "#URL\n\tNAME=See URL=x\n\tURL=http://a/\n",
         {{"See URL=x", "http://a/"}}},
        {"later fields holding URL= are not taken",
         "#URL\n\tNAME=A\n\tURL=http://a/\n\tDISPLAY URL=http://shown/\n",
         {{"A", "http://a/"}}},
        {"the first line holding URL= after the name is the address",
         "#URL\n\tNAME=A\n\tDISPLAY URL=http://shown/\n\tURL=http://a/\n",
         {{"A", "http://shown/"}}},
#ifdef _WIN32
        {"case kept, the ANSI code page kept",
         "#URL\n\tNAME=Caf\xE9 \x80\n\tURL=HTTP://A.example/\xE9t\xE9\n",
         {{"Café €", "HTTP://A.example/été"}}},
#else
        {"case kept, UTF-8 kept",
         "#URL\n\tNAME=Café 中国\n\tURL=HTTP://A.example/葡萄\n",
         {{"Café 中国", "HTTP://A.example/葡萄"}}},
#endif
        {"lower-case marker not recognised", "#url\n\tNAME=A\n\tURL=http://a/\n", {}},
        {"an entry without a name line borrows the next entry's",
         "#URL\n\tURL=http://lost/\n\n#URL\n\tNAME=B\n\tURL=http://b/\n#URL\n\tNAME=C\n\tURL=c\n",
         {{"B", "http://b/"}, {"C", "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.text), c.entries);
    }
}

// A field whose line end is missing runs to the end of the text, a field whose key is missing
// is empty, and the scan ends there.
TEST(OperaScan, DamagedLastEntryIsCutAtTheEndOfTheText) {
    const std::string before = "#URL\n\tNAME=OK\n\tURL=http://ok/\n\n";
    const struct {
        const char* label;
        std::string text;
        Entries entries;
    } cases[] = {
        {"last address line without line end",
         before + "#URL\n\tNAME=End\n\tURL=http://end/",
         {{"OK", "http://ok/"}, {"End", "http://end/"}}},
        {"last address line ending in CR",
         before + "#URL\r\n\tNAME=End\r\n\tURL=http://end/\r",
         {{"OK", "http://ok/"}, {"End", "http://end/"}}},
        {"no address line",
         before + "#URL\n\tNAME=Name only\n\tCREATED=1\n",
         {{"OK", "http://ok/"}, {"Name only", ""}}},
        {"name line without line end",
         before + "#URL\n\tNAME=Cut\r",
         {{"OK", "http://ok/"}, {"Cut", ""}}},
        {"no name line",
         before + "#URL\n\tURL=http://nameless/\n",
         {{"OK", "http://ok/"}, {"", ""}}},
        {"marker at the very end", before + "#URL", {{"OK", "http://ok/"}, {"", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.text), c.entries);
    }
}

// Were a failed search to send the scan back to the start, these texts would never end.
TEST(OperaScan, TextOfNothingButMarkersEndsAfterOneEntry) {
    const struct {
        const char* label;
        std::string unit;
        ExactEntries entries;
    } cases[] = {
        {"markers alone", "#URL", {{u"", u""}}},
        {"markers with name keys, no line end", "#URLNAME=", {{u"#URLNAME=#URLNAME=", u""}}},
        {"markers with name lines, no address", "#URL\nNAME=\n", {{u"", u""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text;
        for (int i = 0; i < 200000; ++i) {
            text += c.unit;
        }
        const ExactEntries entries = scanBytes(text);
        ASSERT_EQ(entries.size(), 1u);
        // Only the start of a name that runs to the end of the text is compared.
        EXPECT_EQ(entries[0].first.substr(0, c.entries[0].first.size()), c.entries[0].first);
        EXPECT_EQ(entries[0].second, c.entries[0].second);
    }
}

TEST(OperaScan, ByteScanGivesWhatTheDecodedTextGives) {
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"byte order mark", "\xEF\xBB\xBF#URL\n\tNAME=A\n\tURL=http://a/\n"},
        {"invalid bytes in the fields",
         "#URL\n\tNAME=Caf\x8E \xC3\n\tURL=http://\x8A\xFF/\xE2\x82\n"},
        {"invalid bytes right before the CR", "#URL\n\tNAME=\xC3\r\n\tURL=\xF0\x9F\x98\r\n"},
        {"supplementary characters", "#URL\n\tNAME=\xF0\x9F\x98\x80\n\tURL=x\xF0\x9F\x98\x80\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ExactEntries fromBytes = scanBytes(c.bytes);
        EXPECT_FALSE(fromBytes.empty());
        EXPECT_EQ(fromBytes, scanText(platform::fromCodePage(c.bytes)));
    }
}

TEST(OperaScan, EntryThatCannotBeTakenCostsOnlyItself) {
    std::vector<std::u16string> seen;
    scanOperaBytes("#URL\nNAME=A\nURL=1\n#URL\nNAME=B\nURL=2\n#URL\nNAME=C\nURL=3\n",
                   [&](std::u16string_view name, std::u16string_view) {
                       if (name == u"B") {
                           throw std::runtime_error("cannot take this entry");
                       }
                       seen.emplace_back(name);
                   });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"A", u"C"}));
}

class OperaReader : public ::testing::Test {
  protected:
    void SetUp() override {
        modMain = SettingsVariables{};
        folder.write("bookmarks.adr", kHeader +
                                          "#FOLDER\n\tNAME=News folder\n\n"
                                          "#URL\n\tNAME=Daily News\n\tURL=http://daily.example/\n\n"
                                          "#URL\n\tNAME=Weather\n\tURL=http://news.example/\n\n-\n"
                                          "#URL\n\tNAME=Other\n\tURL=http://other.example/\n");
        file = folder.programPath("bookmarks.adr");
    }
    void TearDown() override { modMain = SettingsVariables{}; }

    // The candidates one Opera step offers for the query.
    BookmarkList visit(std::u16string query, int16_t searchMode = OPT_BY_NAME) {
        modMain.SearchMode = searchMode;
        BookmarkList candidates;
        CandidateCollector collector(std::move(query), candidates);
        visitOpera(collector);
        collector.finish();
        return candidates;
    }

    test::TempFolder folder;
    std::u16string file;
};

TEST_F(OperaReader, OffersTheEntriesThatMatchBySearchField) {
    modMain.DoOpera = OPT_YES;
    modMain.OperaMain = file;
    const struct {
        const char* label;
        int16_t searchMode;
        BookmarkList found;
    } cases[] = {
        {"by name", OPT_BY_NAME, {{u"Daily News", u"http://daily.example/"}}},
        {"by address", OPT_BY_URL, {{u"Weather", u"http://news.example/"}}},
        {"by both",
         OPT_BY_BOTH,
         {{u"Daily News", u"http://daily.example/"}, {u"Weather", u"http://news.example/"}}},
        {"no valid search field", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(visit(u"news", c.searchMode), c.found);
    }
}

TEST_F(OperaReader, SameFileAsMainAndAlternateGivesEveryMatchTwice) {
    modMain.DoOpera = OPT_YES;
    modMain.DoOperaEx = OPT_YES;
    modMain.OperaMain = file;
    modMain.OperaAlt = file;
    test::DebugLogCapture log;
    const Bookmark daily{u"Daily News", u"http://daily.example/"};
    const Bookmark weather{u"Weather", u"http://news.example/"};
    EXPECT_EQ(visit(u"news", OPT_BY_BOTH), (BookmarkList{daily, weather, daily, weather}));
    const std::vector<std::string> pass = {"$ Reading Opera File: " + u8(file),
                                           "+ Parsing Opera File: <stamp>",
                                           "- Opera file parsed: <stamp>"};
    std::vector<std::string> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(log.linesWithoutStamps(), both);
}

TEST_F(OperaReader, FileThatCannotBeReadLogsOnlyItsFirstAndLastLine) {
    folder.makeFolder("folder.adr");
    const std::u16string paths[] = {folder.programPath("missing.adr"),
                                    folder.programPath("folder.adr"), u""};
    for (const std::u16string& path : paths) {
        SCOPED_TRACE(u8(path));
        modMain.DoOpera = OPT_YES;
        modMain.OperaMain = path;
        test::DebugLogCapture log;
        EXPECT_TRUE(visit(u"news").empty());
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{"$ Reading Opera File: " + u8(path),
                                            "- Opera file parsed: <stamp>"}));
    }
}

TEST_F(OperaReader, OnlyPassesWhoseFlagIsOnAreRead) {
    folder.write("alternate.adr", "#URL\n\tNAME=Alt news\n\tURL=http://alt/");
    modMain.OperaMain = file;
    modMain.OperaAlt = folder.programPath("alternate.adr");
    const struct {
        const char* label;
        int16_t main;
        int16_t alternate;
        BookmarkList found;
        std::vector<std::string> log;
    } cases[] = {
        {"both off", OPT_NO, int16_t{0}, {}, {}},
        {"alternate only",
         OPT_NO,
         OPT_YES,
         {{u"Alt news", u"http://alt/"}},
         {"$ Reading Opera File: " + u8(modMain.OperaAlt), "+ Parsing Opera File: <stamp>",
          "- Opera file parsed: <stamp>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        modMain.DoOpera = c.main;
        modMain.DoOperaEx = c.alternate;
        test::DebugLogCapture log;
        EXPECT_EQ(visit(u"news"), c.found);
        EXPECT_EQ(log.linesWithoutStamps(), c.log);
    }
}

}  // namespace
}  // namespace wendrel
