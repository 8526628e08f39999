#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// Receives one bookmark of a browser's own store: its title and its address in UTF-8, as the
// browser keeps them.
using StoreLinkVisitor = std::function<void(std::string_view title, std::string_view address)>;

// What a bookmark file holds, told by its first bytes alone, never by its name.
enum class StoreFormat {
    BookmarkText,  // anything else: the slot's own text format (Netscape HTML, Opera hotlist)
    ChromiumJson,  // a JSON object, as the Chromium family keeps its Bookmarks file
    Places,        // an SQLite database, as Firefox keeps its places.sqlite
};

// The location a file is read for: each reads its own text format and some browsers' stores.
enum class StoreSlot {
    Netscape,  // NetscapeMain and NetscapeAlt: also the Chromium format and Firefox's
    Opera,     // OperaMain and OperaAlt: also the Chromium format, which today's Opera writes
};

// How many first bytes the format is told by.
inline constexpr size_t kStoreFormatBytes = 4096;

// The format the first bytes of a file show (fewer bytes for a shorter file): a JSON object,
// whose first byte after an optional UTF-8 byte order mark and blanks is "{", is Chromium's;
// the 16 bytes of SQLite's header, "SQLite format 3" and a NUL, begin Firefox's.
StoreFormat detectStoreFormat(std::string_view firstBytes);

// The format of the file at the path; BookmarkText when it cannot be opened or read.
StoreFormat storeFormatOf(std::u16string_view path);

// Reads the browser store at the path for a slot, between the slot's first and last log line:
// offers every bookmark that passes the match test, and logs the slot's parsing line once the
// whole store has been read. A store that cannot be read offers nothing and logs no parsing
// line. Returns false, having done nothing, when the file is no browser store that the slot
// reads, so that the slot reads it in its own format.
bool readBrowserStore(std::u16string_view path, StoreSlot slot, CandidateCollector& collector);

// Offers one bookmark of a store, in its folder's place, to the collector: the match test, then
// the add step. The store is UTF-8 whatever the system code page, so only plain ASCII fields are
// tested as they stand; the others are decoded from UTF-8 first.
void offerStoreLink(std::string_view title, std::string_view address, CandidateCollector& collector,
                    const BookmarkPlace* place = nullptr);

}  // namespace wendrel
