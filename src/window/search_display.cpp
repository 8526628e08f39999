#include "window/search_display.h"

#include "bookmarks/step_guard.h"
#include "search/result_entries.h"

namespace wendrel {

namespace {

void showSearchBar(SearchView& view, TextAfterNoMatch text) {
    if (text == TextAfterNoMatch::Kept) {
        guardStep([&] { view.setResultListVisible(false); });
        guardStep([&] { view.setPreferencesButtonVisible(true); });
    }
    guardStep([&] { view.setSearchTextInTabOrder(true); });
    if (text == TextAfterNoMatch::Cleared) {
        guardStep([&] { view.clearSearchText(); });
    }
    guardStep([&] { view.focusSearchText(); });
}

}  // namespace

void showSearchOutcome(const SearchOutcome& outcome, const SearchLists& lists, SearchView& view,
                       TextAfterNoMatch text) {
    if (outcome.found) {
        guardStep(
            [&] { view.replaceResultEntries(ResultEntryList(lists.Results, outcome.nameFirst)); });
    }
    // Every candidate may have had an empty compared key: no entry to select, no list.
    if (!outcome.listFilled(lists)) {
        showSearchBar(view, text);
        return;
    }
    guardStep([&] { view.setSearchTextInTabOrder(false); });
    guardStep([&] { view.setPreferencesButtonVisible(false); });
    guardStep([&] { view.setResultListVisible(true); });
    guardStep([&] { view.selectResultEntry(0); });
    guardStep([&] { view.focusResultList(); });
}

}  // namespace wendrel
