#pragma once

#include "search/search_run.h"
#include "support/test_settings.h"
#include "window/search_display.h"

namespace wendrel::test {

// A search for the view's text with the tests' settings, shown as the window shows it; it logs
// while a log capture is on.
inline SearchOutcome searchAndShow(SearchView& view, SearchLists& lists) {
    DebugLog log(debugLogOn());
    SearchOutcome outcome = subSearch(view.searchText(), testSearchSettings(), log, lists);
    showSearchOutcome(outcome, lists, view);
    return outcome;
}

}  // namespace wendrel::test
