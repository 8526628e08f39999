// The search's own scan of a Netscape file or an Opera hotlist looks for the query's bytes
// first and takes apart only the entries around them. It must offer exactly the entries that
// the full scan of the decoded text finds and the match test accepts, in the same order,
// whatever the bytes, the query, the search field and the size of the pieces.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bookmarks/piece_scan.h"
#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "support/bookmark_file_scans.h"
#include "support/candidates_offered.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::u16;

struct Format {
    const char* name;
    const test::BookmarkFileScans& scans;
    // Pieces of text the random files are made of.
    std::vector<std::string> fragments;
};

const std::vector<std::string> kCommonFragments = {
    "zephyr",
    "ZEPHYR",
    "Zeph",
    "yr",
    "ephy",
    "kink",
    "LINK",
    "x",
    " ",
    "\r",
    "\n",
    "\xC4\xB0" /* capital I with dot */,
    "\xE2\x84\xAA" /* Kelvin sign */,
    "\xC3\xA9",
    "\xFF",
    std::string(1500, 'p'),
};

std::vector<Format> formats() {
    std::vector<std::string> netscape = kCommonFragments;
    for (const char* piece :
         {"<DT><A HREF=", "<DT><A HREF=\"", "\"", ">", "<", "</A>\n", "<DT>", "\" ADD_DATE=\"1\">",
          "<DT><A HREF=\"http://a/\">", "<DT><H3>", "<DT><H3 ADD_DATE=\"1\">", "</H3>\n",
          "<DL><p>\n", "</DL><p>\n", "<dl>", "Work", "&amp;"}) {
        netscape.emplace_back(piece);
    }
    std::vector<std::string> opera = kCommonFragments;
    for (const char* piece : {"#URL", "#URL\n", "NAME=", "\tNAME=", "URL=", "\tURL=", "#FOLDER\n",
                              "-\n", "\n\n", "#FOLDER\n\tNAME=Work\n", "\n-\n", "#", "Work"}) {
        opera.emplace_back(piece);
    }
    return {
        {"netscape", test::kNetscapeScans, netscape},
        {"opera", test::kOperaScans, opera},
    };
}

// What the full scan and the match test offer for the bytes, each entry in the place its
// folders make.
BookmarkList fullScanMatches(const Format& format, std::string_view bytes,
                             const std::u16string& query, const MatchScope& scope = {}) {
    BookmarkList expected;
    CandidateCollector collector(query, test::testSettings.SearchMode, expected, scope);
    for (const auto& entry : test::scanWithFolders(format.scans, bytes, bytes.size() + 1)) {
        const BookmarkPlace* place =
            entry[2].empty() ? nullptr : collector.place(entry[2], nullptr);
        if (collector.matches(entry[0], entry[1], place)) {
            collector.add(entry[0], entry[1], place);
        }
    }
    collector.finish();
    return expected;
}

BookmarkList searchScanMatches(const Format& format, std::string_view bytes,
                               const std::u16string& query, size_t pieceSize,
                               const MatchScope& scope = {}) {
    BookmarkList offered;
    CandidateCollector collector(query, test::testSettings.SearchMode, offered, scope);
    format.scans.offerInPieces(bytes, pieceSize, collector);
    collector.finish();
    return offered;
}

class SearchScan : public ::testing::Test {
  protected:
    void TearDown() override { test::testSettings = SettingsVariables{}; }
};

// Queries with something to look for ahead, with only a short chunk of it ("kink" gives
// "n"), with nothing ("ik"), and beyond ASCII.
const std::vector<std::u16string> kQueries = {u"zephyr", u"ephy", u"kink", u"link",  u"ik",
                                              u"p",      u"<",    u"\"",   u"\u00E9"};

// Taking every word, with folders left out, or the query as one fragment.
MatchScope randomScope(std::mt19937& random) {
    switch (random() % 3) {
        case 0:
            return {};
        case 1:
            return {true, {}};
        default:
            return {random() % 2 == 0, {u"work"}};
    }
}

const std::vector<std::u16string> kWordQueries = {u"work zephyr", u"zephyr work", u"ephy link",
                                                  u"work", u"p work"};

TEST_F(SearchScan, OffersExactlyWhatTheFullScanMatchesInRandomFiles) {
    std::mt19937 random(13);
    for (const Format& format : formats()) {
        for (int round = 0; round < 600; ++round) {
            std::string bytes;
            const size_t fragments = 1 + random() % 80;
            for (size_t k = 0; k < fragments; ++k) {
                bytes += format.fragments[random() % format.fragments.size()];
            }
            const MatchScope scope = randomScope(random);
            const std::u16string& query = scope.everyWord && random() % 2
                                              ? kWordQueries[random() % kWordQueries.size()]
                                              : kQueries[random() % kQueries.size()];
            test::testSettings.SearchMode = static_cast<int16_t>(random() % 3);
            SCOPED_TRACE(testing::Message()
                         << format.name << ", round " << round << ", query " << test::u8(query)
                         << ", search mode " << test::testSettings.SearchMode << ", every word "
                         << scope.everyWord << ", left out " << scope.leftOut.size());
            const BookmarkList expected = fullScanMatches(format, bytes, query, scope);
            const test::FolderedEntries whole =
                test::scanWithFolders(format.scans, bytes, bytes.size() + 1);
            for (const size_t pieceSize :
                 {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, size_t{1} << 20}) {
                ASSERT_EQ(test::scanWithFolders(format.scans, bytes, pieceSize), whole)
                    << "folders in pieces of " << pieceSize;
                ASSERT_EQ(searchScanMatches(format, bytes, query, pieceSize, scope), expected)
                    << "pieces of " << pieceSize;
            }
        }
    }
}

// A large Netscape file is cut into chunks that threads scan at once: whatever the bytes and
// wherever the cuts fall, the matches are those of the one scan, in its order.
TEST_F(SearchScan, ChunksOfANetscapeFileOfferWhatTheWholeScanOffers) {
    const Format netscape = formats()[0];
    std::mt19937 random(29);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const size_t fragments = 1 + random() % (round < 250 ? 80 : 4000);
        for (size_t k = 0; k < fragments; ++k) {
            // Mostly whole links, as in a real file, between the fragments that break them.
            bytes += random() % 3
                         ? std::string("<DT><A HREF=\"http://a/") + std::to_string(random() % 50) +
                               "\" ADD_DATE=\"1\">" +
                               netscape.fragments[random() % netscape.fragments.size()] + "</A>\n"
                         : netscape.fragments[random() % netscape.fragments.size()];
        }
        const MatchScope scope = randomScope(random);
        const std::u16string& query = scope.everyWord && random() % 2
                                          ? kWordQueries[random() % kWordQueries.size()]
                                          : kQueries[random() % kQueries.size()];
        test::testSettings.SearchMode = static_cast<int16_t>(random() % 3);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", query " << test::u8(query) << ", search mode "
                     << test::testSettings.SearchMode << ", every word " << scope.everyWord);
        const BookmarkList expected = fullScanMatches(netscape, bytes, query, scope);
        const std::vector<size_t> chunkSizes = round < 250
                                                   ? std::vector<size_t>{13, 300, size_t{1} << 20}
                                                   : std::vector<size_t>{2000, size_t{1} << 20};
        for (const size_t chunkBytes : chunkSizes) {
            for (const unsigned threads : {1U, 3U}) {
                BookmarkList offered;
                CandidateCollector collector(query, test::testSettings.SearchMode, offered, scope);
                offerNetscapeBytesInChunks(bytes, chunkBytes, threads, collector);
                collector.finish();
                ASSERT_EQ(offered, expected)
                    << "chunks of " << chunkBytes << " on " << threads << " threads";
                EXPECT_EQ(collector.found(), !expected.empty());
            }
        }
    }
}

// A chunk's first read ends inside a list's closing tag whose "<" ends the title before it:
// the link after the tag is in the folder the tag closes back to, wherever the read ends.
TEST_F(SearchScan, AChunkEndingInsideATagAfterATitleKeepsTheFolders) {
    const Format netscape = formats()[0];
    const std::string head = "<DL><p>\n<DT><H3>Work</H3>\n<DL><p>\n";
    const std::string link = "<DT><A HREF=\"http://a/\">zephyr " + std::string(100, 'p') + "</A>\n";
    std::string links;
    while (head.size() + links.size() + link.size() < kPieceSize - 200) {
        links += link;
    }
    for (const int16_t mode : {OPT_BY_NAME, OPT_BY_URL}) {
        for (size_t shift = 0; shift < 12; ++shift) {
            // The last title's "<" stands shift bytes before the end of the first read.
            const std::string last = "<DT><A HREF=\"http://a/\">zephyr";
            const std::string title(
                kPieceSize - shift - 1 - head.size() - links.size() - last.size(), 'p');
            const std::string bytes = head + links + last + title +
                                      "</DL><p>\n<DT><A HREF=\"http://b/<zephyr\">zephyr</A>\n"
                                      "</DL><p>\n";
            test::testSettings.SearchMode = mode;
            SCOPED_TRACE(testing::Message() << "search mode " << mode << ", shift " << shift);
            const BookmarkList expected = fullScanMatches(netscape, bytes, u"zephyr");
            for (const size_t chunkBytes : {size_t{13}, size_t{2000}}) {
                BookmarkList offered;
                CandidateCollector collector(u"zephyr", mode, offered, {});
                offerNetscapeBytesInChunks(bytes, chunkBytes, 2, collector);
                collector.finish();
                ASSERT_EQ(offered, expected) << "chunks of " << chunkBytes;
            }
        }
    }
}

// Entries far apart between hits, as in a large file, with markers where the full scan does
// not take them: inside an address, closing a tag's attributes, straight after a title.
TEST_F(SearchScan, PassesOverOnlyEntriesThatCannotMatch) {
    const std::string filler(3000, 'f');
    const struct {
        const char* label;
        std::string netscape;
        std::string opera;
    } cases[] = {
        {"ordinary entries, one hit far down",
         "<DT><A HREF=\"a\">" + filler + "</A>\n<DT><A HREF=\"b\">B</A>\n" + filler +
             "<DT><A HREF=\"c\">Zephyr</A>\n",
         "#URL\n\tNAME=" + filler + "\n\tURL=a\n#URL\n\tNAME=B\n\tURL=b\n" + filler +
             "#URL\n\tNAME=Zephyr\n\tURL=c\n"},
        {"a marker inside the address before the hit",
         "<DT><A HREF=\"x<DT><A HREF=\"" + filler + "\">zephyr</A>\n",
         "#URL\n\tNAME=n#URL" + filler + "\n\tURL=x#URL\n\tNAME=zephyr\n\tURL=y\n"},
        {"a marker closing the attributes, the hit in what looks like its title",
         "<DT><A HREF=\"a\" " + filler + "<DT><A HREF=\"" + filler + "\">zephyr</A>\n",
         "#URL\n" + filler + "#URL\n\tNAME=zephyr\n\tURL=a\n"},
        {"a marker straight after a title",
         "<DT><A HREF=\"a\">" + filler + "<DT><A HREF=\"b\">" + filler + "zephyr</A>\n",
         "#URL\n\tNAME=a\n\tURL=" + filler + "#URL\n\tNAME=" + filler + "zephyr\n\tURL=b\n"},
        {"the last entry without its end", filler + "<DT><A HREF=\"a\">zephyr",
         filler + "#URL\n\tNAME=zephyr\n\tURL=a"},
    };
    const std::vector<Format> all = formats();
    for (const auto& c : cases) {
        for (const int16_t mode : {OPT_BY_NAME, OPT_BY_URL, OPT_BY_BOTH}) {
            test::testSettings.SearchMode = mode;
            for (size_t f = 0; f < all.size(); ++f) {
                const std::string& bytes = f == 0 ? c.netscape : c.opera;
                SCOPED_TRACE(testing::Message()
                             << c.label << ", " << all[f].name << ", search mode " << mode);
                const BookmarkList expected = fullScanMatches(all[f], bytes, u"zephyr");
                for (const size_t pieceSize : {size_t{100}, size_t{4096}, size_t{1} << 20}) {
                    EXPECT_EQ(searchScanMatches(all[f], bytes, u"zephyr", pieceSize), expected)
                        << "pieces of " << pieceSize;
                }
            }
        }
    }
}

}  // namespace
}  // namespace wendrel
