#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/browser_store.h"

namespace wendrel {

// Reads Firefox's places.sqlite at the path with whatever sits only in its WAL file (the path
// with "-wal" appended), while Firefox runs and holds its lock: the WAL is read whole into
// memory, and of the database file only the pages the query needs, through a file layer that
// takes no lock and creates, writes and keeps nothing, the file closed before this returns.
// Hands the visitor each bookmark, title and address, in the order an HTML export lists them:
// the menu, toolbar, other and mobile roots, each folder depth first by position; tags are
// left out, and a title that is NULL is empty. A read during which the WAL changed, so that a
// checkpoint may have copied newer pages into the file, is thrown away and made again, a few
// times at most; the visitor sees only a whole read. Returns false when the store cannot be
// read: missing, damaged, not Firefox's, or changing under every try. scanBegins, when given,
// is called once, before the bookmarks are first looked for.
bool readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                    const std::function<void()>& scanBegins = {});

// One pass of the Netscape slot over a places.sqlite: offers every bookmark that matches, and
// logs the slot's parsing line once the whole store has been read, stamped with the moment its
// bookmarks began to be looked for. A store that cannot be read offers nothing and logs no
// parsing line, as for a file that cannot be read.
void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector);

// The same over the bytes of a database file and of its WAL file (empty when there is none),
// both in memory.
bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor);

}  // namespace wendrel
