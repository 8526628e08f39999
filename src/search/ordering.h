#pragma once

#include <cstdint>

#include "search/bookmark.h"

namespace wendrel {

// Sorts positions lo to hi of the list in place by the lower-cased display form of Name
// (field 0) or URL (any other field). The partition is the program's own, not a stable one, so
// the order of equal keys follows from it exactly.
void subSortBookmarks(BookmarkList& list, int16_t field, int64_t lo, int64_t hi);

// The ordering step of a search: chooses the field by SortMode and SearchMode, reads missing
// shortcut addresses first when sorting by address after a search by name, sorts, and logs.
void orderCandidates(BookmarkList& candidates);

}  // namespace wendrel
