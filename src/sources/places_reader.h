#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/store_format.h"

namespace wendrel {

// How a read of a store ended.
enum class PlacesRead {
    Whole,         // every bookmark was handed out, from one consistent view of the store
    CannotOpen,    // missing, no plain file, or unreadable
    Damaged,       // not a database SQLite can read
    Foreign,       // a database, but not Firefox's places: its tables are not the expected ones
    Busy,          // a writer kept changing it, and no consistent view was had in time
    BeyondBounds,  // it would take longer, or more memory, than a store may
    OutOfMemory,   // memory ran out on the way
};

// Whether a bookmark's title (UTF-8) may let it match; one it turns down is left unread.
using TitleTest = std::function<bool(std::string_view title)>;
// Whether a bookmark, its title and address (UTF-8), may match; one it turns down is not held.
using LinkTest = std::function<bool(std::string_view title, std::string_view address)>;

// Reads Firefox's places.sqlite at the path with whatever sits only in its WAL file (the path
// with "-wal" appended), while Firefox runs and holds its lock: of the database and of the WAL
// only the pages the query needs are read, through a file layer that takes no lock and creates,
// writes and keeps nothing, the files closed before this returns. Hands the visitor each
// bookmark, title and address, in the order an HTML export lists them: the menu, toolbar,
// other and mobile roots, each folder depth first by position; tags are left out, and a title
// that is NULL is empty. The read keeps to the WAL's frames committed when it began; one during
// which a checkpoint or a new WAL may have changed pages it read, or, for a store with a
// rollback journal, a transaction ran, is thrown away and made again, within a bound of time;
// the visitor sees only a whole read. The schema is checked before the query, fields are
// bounded in length, and the read in time and memory. When memory runs out while the visitor
// takes the bookmarks, the read is not whole, and the caller drops what it took. scanBegins,
// when given, is called once, before the bookmarks are first looked for; titleMayMatch, when
// given, leaves every bookmark whose title it turns down, before its address is looked up, and
// linkMayMatch, when given, every bookmark it turns down once the address is there. Both are
// asked inside SQLite's scan of the rows, which they must not throw out of but for
// std::bad_alloc, and for a large store on several threads at once; the visitor is called on
// the caller's thread alone.
PlacesRead readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                          const std::function<void()>& scanBegins = {},
                          const TitleTest& titleMayMatch = {}, const LinkTest& linkMayMatch = {});

// The text the log gives for why a store was not read, empty for a whole read.
std::u16string_view whyNotRead(PlacesRead read);

// One pass of the Netscape slot over a places.sqlite: offers every bookmark that matches, and
// logs the slot's parsing line once the whole store has been read, stamped with the moment its
// bookmarks began to be looked for. A store that cannot be read offers nothing and logs no
// parsing line, as for a file that cannot be read, but one line naming the store and why.
void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector);

// The same over the bytes of a database file and of its WAL file (empty when there is none),
// both in memory, in one try; false when it is not read whole.
bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor);

}  // namespace wendrel
