#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bookmarks/bookmark.h"

namespace wendrel {

// How many results a desktop's search field is given: it shows a few of them at most.
inline constexpr size_t kDesktopResultLimit = 50;

// The search that Enter runs for this text, with the settings in effect (search field, sort,
// sources), run on lists of its own so that the main window's list and Results stay as they
// are. Gives the first results of the list in its order, at most the limit, every one with its
// address read. An empty text finds nothing, as Enter searches no empty text.
std::vector<Bookmark> searchForDesktop(const std::u16string& text,
                                       size_t limit = kDesktopResultLimit);

}  // namespace wendrel
