#pragma once

#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "sources/store_format.h"

namespace wendrel {

// Hands every bookmark of a Chromium-family "Bookmarks" file's text to the visitor: the nodes
// of type "url" under the roots "bookmark_bar", "other" and "synced", in that order, each root
// depth first in the order of the file, with "name" as the title and "url" as the address (a
// missing field is empty). Text that is not well-formed JSON, nests deeper than the parser
// allows, or holds no "roots" object hands nothing, and the answer is false.
// For tests and fuzz targets.
bool scanChromiumBookmarks(std::string_view json, const StoreLinkVisitor& visitor);

// One pass of a slot over a Chromium-family "Bookmarks" file: reads it whole, logs the slot's
// parsing line (with its stamp) once it is read, and offers every bookmark that matches. A file
// that cannot be read whole logs no parsing line and offers nothing.
void readChromiumFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector);

}  // namespace wendrel
