#pragma once

#include "bookmarks/bookmark_list.h"
#include "search/search_view.h"

namespace wendrel {

// One search from the search bar's text: visits every enabled source in the fixed order,
// then either shows the ordered, de-duplicated result list or clears the search bar.
void subSearch(SearchView& view, SearchLists& lists);

}  // namespace wendrel
