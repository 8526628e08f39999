#include "search/desktop_answers.h"

#include <algorithm>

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
    // Only a search that found something hands its list over: the Results of one that found
    // nothing are those of an earlier search.
    void replaceResultEntries(const ResultEntryList&) override { m_listFilled = true; }
    void setPreferencesButtonVisible(bool) override {}
    void setResultListVisible(bool) override {}
    void selectResultEntry(int) override {}
    void focusResultList() override {}

    bool listFilled() const { return m_listFilled; }

  private:
    const std::u16string& m_text;
    bool m_listFilled = false;
};

}  // namespace

std::vector<Bookmark> searchForDesktop(const std::u16string& text, SearchLists& lists,
                                       size_t limit) {
    std::vector<Bookmark> found;
    if (text.empty()) {
        return found;
    }
    UnseenView view(text);
    subSearch(view, lists);
    if (!view.listFilled()) {
        return found;
    }
    guardStep([&] { lists.Results.truncate(std::min(limit, lists.Results.size())); });
    // Address-first lists leave a shortcut found by its name without its address.
    guardStep([&] { readMissingAddresses(lists.Results); });
    for (size_t i = 0; i < lists.Results.size(); ++i) {
        guardStep([&] { found.push_back(lists.Results[i]); });
    }
    return found;
}

}  // namespace wendrel
