// Shared by the Netscape and Opera scan targets: the search's own scan, which looks for the
// query's bytes first, must offer exactly the entries of the full scan that the match test
// accepts, for a query, a search field and a piece size that the input chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookmarks/candidate_collector.h"
#include "settings/settings_variables.h"

namespace wendrel::fuzz {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;  // name text, address

// offer(bytes, pieceSize, collector) is the reader's search scan.
template <typename Offer>
bool searchScanAgrees(std::string_view bytes, const Entries& fullScan, Offer offer) {
    static const char16_t* const kQueries[] = {u"a", u"url", u"zephyr", u"ki", u"<", u"\u00E9"};
    const auto choice = [&](size_t at) {
        return bytes.empty() ? 0u : static_cast<unsigned char>(bytes[at % bytes.size()]);
    };
    const std::u16string query = kQueries[choice(1) % std::size(kQueries)];
    modMain.SearchMode = static_cast<int16_t>(choice(2) % 3);
    BookmarkList expected;
    CandidateCollector expecting(query, expected);
    for (const auto& [name, address] : fullScan) {
        if (expecting.matches(name, address)) {
            expecting.add(name, address);
        }
    }
    expecting.finish();
    BookmarkList offered;
    CandidateCollector collector(query, offered);
    offer(bytes, 1 + choice(3) % 97, collector);
    collector.finish();
    return offered == expected;
}

}  // namespace wendrel::fuzz
