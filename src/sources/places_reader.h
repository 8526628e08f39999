#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/busy_verdicts.h"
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

// Hands the visitor each bookmark of the store at the path, title and address, in the order an
// HTML export lists them (tags left out, a NULL title empty), from one consistent view of the
// database and its WAL, taking no lock and leaving no file behind; see docs/robustness.md. The
// visitor is called on the caller's thread once the read is whole; scanBegins, when given,
// before the bookmarks are first looked for. titleMayMatch and linkMayMatch, when given, leave
// out the bookmarks they turn down before they are held; SQLite asks them, maybe on several
// threads at once, and they must not throw but std::bad_alloc. A store remembered busy is passed
// over at once.
PlacesRead readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                          const std::function<void()>& scanBegins = {},
                          const TitleTest& titleMayMatch = {}, const LinkTest& linkMayMatch = {},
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
