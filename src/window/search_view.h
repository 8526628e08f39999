#pragma once

#include <string>

namespace wendrel {

class ResultEntryList;

// What showing a search needs from the main window: its search bar and its result list.
class SearchView {
  public:
    virtual ~SearchView() = default;

    virtual std::u16string searchText() const = 0;
    virtual void clearSearchText() = 0;
    virtual void setSearchTextInTabOrder(bool inTabOrder) = 0;
    virtual void focusSearchText() = 0;

    // Empties the result list and fills it with these entries, in order, at once.
    virtual void replaceResultEntries(const ResultEntryList& entries) = 0;
    virtual void setPreferencesButtonVisible(bool visible) = 0;
    virtual void setResultListVisible(bool visible) = 0;
    // Selects an entry as the user would, so the list's selection handler runs.
    virtual void selectResultEntry(int index) = 0;
    virtual void focusResultList() = 0;
};

}  // namespace wendrel
