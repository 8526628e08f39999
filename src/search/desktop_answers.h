#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bookmarks/bookmark.h"
#include "bookmarks/bookmark_list.h"

namespace wendrel {

// How many results a desktop's search field is given: it shows a few of them at most.
inline constexpr size_t kDesktopResultLimit = 50;

// The search that Enter runs for this text, with the settings in effect (search field, sort,
// sources), run on lists of the caller's, never the main window's, so that the window's list
// and Results stay as they are. Gives the first results of the list in its order, at most the
// limit, every one with its address read. An empty text finds nothing, as Enter searches no
// empty text. Kept from one search to the next, the lists write into memory already in use.
std::vector<Bookmark> searchForDesktop(const std::u16string& text, SearchLists& lists,
                                       size_t limit = kDesktopResultLimit);

}  // namespace wendrel
