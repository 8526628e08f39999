#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bookmarks/bookmark.h"
#include "bookmarks/bookmark_list.h"
#include "search/search_run.h"

namespace wendrel {

// How many results a desktop's search field is given: it shows a few of them at most.
inline constexpr size_t kDesktopResultLimit = 50;

// The desktop's answer from a search's outcome: the first results of the list in its order, at
// most the limit, every one with its address read; none when the search showed no list.
std::vector<Bookmark> desktopAnswers(const SearchOutcome& outcome, SearchLists& lists,
                                     size_t limit = kDesktopResultLimit);

// The search Enter runs for the text, each word matched on its own, on the caller's lists (kept
// between searches, so memory is reused), answered as desktopAnswers; an empty text finds nothing.
std::vector<Bookmark> searchForDesktop(const std::u16string& text, const SearchSettings& settings,
                                       DebugLog& log, SearchLists& lists,
                                       size_t limit = kDesktopResultLimit);

}  // namespace wendrel
