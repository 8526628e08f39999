#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/browser_store.h"

namespace wendrel {

// Reads Firefox's places.sqlite at the path with whatever sits only in its WAL file (the path
// with "-wal" appended), while Firefox runs and holds its lock: both files are read whole into
// memory and closed, so nothing in the profile is created, locked, written or kept open. Hands
// the visitor each bookmark, title and address, in the order an HTML export lists them: the
// menu, toolbar, other and mobile roots, each folder depth first by position; tags are left
// out, and a title that is NULL is empty. A copy torn by the browser writing meanwhile is read
// again, a few times at most. Returns false when the store cannot be read: missing, damaged,
// not Firefox's, or changing under every try; the visitor may have been called before that.
// scanBegins, when given, is called once the files are in memory, before their bookmarks are
// looked for.
bool readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                    const std::function<void()>& scanBegins = {});

// One pass of the Netscape slot over a places.sqlite: offers every bookmark that matches, and
// logs the slot's parsing line once the whole store has been read, stamped with the moment its
// bookmarks began to be looked for. A store
// that cannot be read offers nothing, not even what it gave before it failed, and logs no
// parsing line, as for a file that cannot be read.
void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector);

// The same over the bytes of a database file and of its WAL file (empty when there is none).
bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor);

}  // namespace wendrel
