#include "search/desktop_search.h"

#include <algorithm>

#include "bookmarks/bookmark_list.h"
#include "bookmarks/step_guard.h"
#include "search/result_entries.h"
#include "search/search_run.h"
#include "search/search_view.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// A search bar holding the desktop's text and a list that nobody sees: the run's outcome stays
// in its own lists.
class UnseenView : public SearchView {
  public:
    explicit UnseenView(const std::u16string& text) : m_text(text) {}

    std::u16string searchText() const override { return m_text; }
    void clearSearchText() override {}
    void setSearchTextInTabOrder(bool) override {}
    void focusSearchText() override {}
    void replaceResultEntries(const ResultEntryList&) override {}
    void setPreferencesButtonVisible(bool) override {}
    void setResultListVisible(bool) override {}
    void selectResultEntry(int) override {}
    void focusResultList() override {}

  private:
    const std::u16string& m_text;
};

}  // namespace

std::vector<Bookmark> searchForDesktop(const std::u16string& text, size_t limit) {
    std::vector<Bookmark> found;
    if (text.empty()) {
        return found;
    }
    UnseenView view(text);
    SearchLists lists;
    subSearch(view, lists);
    // A search that found nothing leaves Results as they were: empty here.
    guardStep([&] { lists.Results.truncate(std::min(limit, lists.Results.size())); });
    // Address-first lists leave a shortcut found by its name without its address.
    guardStep([&] { readMissingAddresses(lists.Results); });
    for (size_t i = 0; i < lists.Results.size(); ++i) {
        guardStep([&] { found.push_back(lists.Results[i]); });
    }
    return found;
}

}  // namespace wendrel
