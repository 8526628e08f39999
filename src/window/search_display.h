#pragma once

#include "bookmarks/bookmark_list.h"
#include "search/search_run.h"
#include "window/search_view.h"

namespace wendrel {

// What the search bar holds after a search that shows no list.
enum class TextAfterNoMatch {
    Cleared,  // Enter's search: the bar is emptied for the next text
    Kept,     // the desktop's search: the text searched stays, with no earlier list shown
};

// Shows a search's outcome: the list of Results, selected at its first entry and focused, or,
// when there is none, the search bar focused. Results are the lists' that the search filled.
void showSearchOutcome(const SearchOutcome& outcome, const SearchLists& lists, SearchView& view,
                       TextAfterNoMatch text = TextAfterNoMatch::Cleared);

}  // namespace wendrel
