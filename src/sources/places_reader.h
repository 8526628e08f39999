#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/busy_verdicts.h"
#include "sources/held_links.h"
#include "sources/places_match_tests.h"
#include "sources/places_read.h"
#include "sources/store_format.h"

namespace wendrel {

// Firefox's places.sqlite, read while Firefox runs and holds its lock: readPlacesStore for a
// search, readPlacesFile for its bookmarks alone, readPlacesBytes for a store in memory.

// How long the read of one store may take, every try under a busy writer included.
inline constexpr std::chrono::milliseconds kStoreReadBudget{2000};

// What a read of a store may take, and where it remembers the stores it found busy.
struct StoreReading {
    std::chrono::milliseconds budget = kStoreReadBudget;
    BusyVerdicts* busyVerdicts = nullptr;  // none: every read tries anew
};

// Hands the visitor, on this thread, each bookmark of the store (title, address) in HTML export
// order, from one consistent view of database and WAL, taking no lock (docs/robustness.md).
// scanBegins is called before the bookmarks are looked for; the tests, asked inside SQLite and
// maybe on several threads, leave out what they turn down and throw nothing but bad_alloc.
PlacesRead readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                          const std::function<void()>& scanBegins = {},
                          const BookmarkTests& tests = {}, const StoreReading& reading = {});

// The same, each bookmark with its folder: the folders' titles from the root, the roots named as
// Firefox shows them ("Bookmarks Menu", "Bookmarks Toolbar", "Other Bookmarks", "Mobile
// Bookmarks"), "/" between.
PlacesRead readPlacesFileInFolders(std::u16string_view path, const FolderedLinkVisitor& visitor,
                                   const std::function<void()>& scanBegins = {},
                                   const BookmarkTests& tests = {},
                                   const StoreReading& reading = {});

// The text the log gives for why a store was not read, empty for a whole read.
std::u16string_view whyNotRead(PlacesRead read);

// One pass of the Netscape slot over a places.sqlite: offers every bookmark that matches, and
// logs the slot's parsing line once the whole store has been read, stamped with the moment its
// bookmarks began to be looked for. A store that cannot be read offers nothing and logs no
// parsing line, but one line naming the store and why.
void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector,
                     const StoreReading& reading = {kStoreReadBudget, &BusyVerdicts::shared()});

// The same over the bytes of a database file and of its WAL file (empty when there is none),
// both in memory, in one try; false when it is not read whole. For tests and fuzz targets.
bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor);

}  // namespace wendrel
