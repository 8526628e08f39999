// Shared by the Netscape and Opera scan targets: any bytes as the format's file. The scan over
// the bytes must end, stay inside the text, and hand over exactly the entries that the scan
// over the decoded text finds, whether it is fed the bytes at once or in pieces. The search's
// own scan, which looks for the query's bytes first, must offer exactly the entries of the
// full scan that the match test accepts, for a query, a search field and a piece size that the
// input chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookmarks/candidate_collector.h"
#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "support/bookmark_file_scans.h"
#include "support/test_settings.h"

namespace wendrel::fuzz {

using Entries = test::ScannedEntries;

// offer(bytes, pieceSize, collector) is the reader's search scan; fullScan holds the entries
// with their folders.
template <typename Offer>
bool searchScanAgrees(std::string_view bytes, const test::FolderedEntries& fullScan, Offer offer) {
    static const char16_t* const kQueries[] = {u"a", u"url",    u"zephyr", u"ki",
                                               u"<", u"\u00E9", u"&",      u"q&a"};
    const auto choice = [&](size_t at) {
        return bytes.empty() ? 0u : static_cast<unsigned char>(bytes[at % bytes.size()]);
    };
    const std::u16string query = kQueries[choice(1) % std::size(kQueries)];
    test::testSettings.SearchMode = static_cast<int16_t>(choice(2) % 3);
    BookmarkList expected;
    CandidateCollector expecting(query, test::testSettings.SearchMode, expected);
    for (const auto& entry : fullScan) {
        const BookmarkPlace* place =
            entry[2].empty() ? nullptr : expecting.place(entry[2], nullptr);
        if (expecting.matches(entry[0], entry[1], place)) {
            expecting.add(entry[0], entry[1], place);
        }
    }
    expecting.finish();
    BookmarkList offered;
    CandidateCollector collector(query, test::testSettings.SearchMode, offered);
    offer(bytes, 1 + choice(3) % 97, collector);
    collector.finish();
    return offered == expected;
}

// Every scan of the format agrees on the bytes.
inline bool scansAgree(std::string_view bytes, const test::BookmarkFileScans& scans) {
    const Entries fromBytes = test::scanBytes(scans, bytes);
    const Entries fromText = test::scanText(scans, platform::fromCodePage(bytes));
    // Fed in pieces, as a file is read, with a piece size that the input chooses.
    const size_t pieceSize =
        1 + (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[bytes.size() / 2]) % 64);
    return fromBytes == fromText && test::scanPieces(scans, bytes, pieceSize) == fromBytes &&
           searchScanAgrees(bytes, test::scanWithFolders(scans, bytes, bytes.size() + 1),
                            scans.offerInPieces);
}

}  // namespace wendrel::fuzz
