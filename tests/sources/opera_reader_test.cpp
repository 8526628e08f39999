/*
 * Checks which name and address pairs the scan of an Opera hotlist takes from a text, mostly
 * through tables of cases. The small helpers bind kOperaScans, so a case states just its input and
 * the pairs it expects: well-formed and odd entries go through scan(), very long generated input
 * through scanBytes(). The later tests compare the scan of raw bytes with that of the decoded text
 * and refuse one entry while it is being taken. No state passes from one test to another, so their
 * order is free.
 */
#include "sources/opera_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/bookmark_file_scan_checks.h"

namespace wendrel {
namespace {

using test::kOperaScans;
using Entries = test::Entries;  // name, address
using ExactEntries = test::ScannedEntries;

Entries scan(const std::string& text) {
    return test::scanEveryWay(kOperaScans, text);
}

// Gives the pairs as UTF-16, where scan() gives them as byte strings; tables that feed this helper
// therefore hold u"" literals.
ExactEntries scanBytes(std::string_view bytes) {
    return test::scanBytes(kOperaScans, bytes);
}

TEST(OperaScan, TakesTheNameAndAddressLinesAfterEachMarker) {
    const struct {
        const char* label;
        std::string text;
        Entries entries;
    } cases[] = {
        {"header only", test::kOperaHeader, {}},
        {"folders only, and fields outside any entry",
         test::kOperaHeader + "#FOLDER\n\tNAME=News\n\tURL=http://folder/\n\n-\n",
         {}},
        {"LF line ends",
         test::kOperaHeader + "#URL\n\tID=1\n\tNAME=A\n\tURL=http://a/\n\tCREATED=1\n\n"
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
         test::kOperaHeader +
             "#FOLDER\n\tNAME=Outer\n\n#URL\n\tNAME=One\n\tURL=http://1/\n\n"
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
        // Names the failing row, since one expectation serves the whole table.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(scan(c.text), c.entries);
    }
}

// A field whose line end is missing runs to the end of the text, a field whose key is missing
// is empty, and the scan ends there.
TEST(OperaScan, DamagedLastEntryIsCutAtTheEndOfTheText) {
    // An intact entry leads each text, so a case also shows that a broken tail does not cost what
    // was taken before it. A CR standing last in the text is dropped like one before a line feed:
    // Cut\r gives Cut, with an empty address since nothing follows.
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
    // No unit contains URL=, even where two copies meet, so the address comes out empty. With
    // #URLNAME= the name starts after the first nine characters and, having no line end, takes in
    // the other 199999 copies, 1799991 characters; the table holds just the first two of those
    // copies.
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
        // Stops the test on an empty result, since the lines below index the first entry. One
        // entry per marker would give 200000.
        ASSERT_EQ(entries.size(), 1u);
        // Only the start of a name that runs to the end of the text is compared.
        EXPECT_EQ(entries[0].first.substr(0, c.entries[0].first.size()), c.entries[0].first);
        EXPECT_EQ(entries[0].second, c.entries[0].second);
    }
}

// The rows hold no expected pairs, because the two scans are held against each other. The delicate
// rows break off a multi-byte sequence at the end of a field: \xC3 announces one more byte and
// \xF0\x9F\x98 lacks its fourth, yet the CR or line feed that follows must still end the line and
// not be swallowed as the missing byte.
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
        test::expectByteScanGivesWhatTheDecodedTextGives(kOperaScans, c.bytes);
    }
}

// B is refused in the middle, so A shows that what came before is kept and C that the scan goes on
// behind the refused entry.
TEST(OperaScan, EntryThatCannotBeTakenCostsOnlyItself) {
    EXPECT_EQ(
        test::namesTakenRefusing(
            kOperaScans, "#URL\nNAME=A\nURL=1\n#URL\nNAME=B\nURL=2\n#URL\nNAME=C\nURL=3\n", u"B"),
        (std::vector<std::u16string>{u"A", u"C"}));
}

}  // namespace
}  // namespace wendrel
