#pragma once

#include <optional>
#include <string>

#include "bookmarks/bookmark_list.h"
#include "search/ordering.h"
#include "search/search_view.h"

namespace wendrel {

// The separator between the two halves of a result entry.
inline constexpr std::u16string_view kEntrySeparator = u"  -  ";

// The result list's entries, one per Bookmark of Results, each built only when the list shows
// it: a million entries would otherwise be a million texts nobody reads. It refers to Results,
// which the main window owns and the next search that finds something refills.
class ResultEntryList {
  public:
    ResultEntryList() = default;
    ResultEntryList(const BookmarkList& results, bool nameFirst)
        : m_results(&results), m_nameFirst(nameFirst) {}

    size_t size() const { return m_results ? m_results->size() : 0; }
    // Entry i: the display name, the separator and the address, or the other way round. One
    // that cannot be built, or lies beyond Results, is empty.
    std::u16string entry(size_t i) const;

  private:
    const BookmarkList* m_results = nullptr;
    bool m_nameFirst = true;
};

// Puts the candidates, in the order the ordering step gave (else as they stand), into Results,
// leaving out each one that duplicates the last one kept by the rule that SortMode (or
// SearchMode, when sorting as searched) chooses. Results shares the kept candidates' text with
// Candidates, which stay as they are: a million matches are not copied. The ordering step's
// keys, when they are the rule's, spare deriving them again.
void undupCandidates(BookmarkList& candidates, BookmarkList& results,
                     const std::optional<CandidateKeys>& sortedKeys = std::nullopt);

// Fills the result list with one entry per Bookmark of Results and shows it with the first
// entry selected. Name-first entries get their missing addresses read from the shortcut file
// first, so every shown Bookmark has the address a launch needs.
// When nothing survived de-duplication the list stays hidden and the search bar is ready again.
void showResults(BookmarkList& results, SearchView& view);

// The way out of a search that has nothing to show: logs it, and hands the search bar back empty
// and focused. The result list and Results stay as they were.
void reportNoMatch(SearchView& view);

}  // namespace wendrel
