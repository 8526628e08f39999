#pragma once

#include <optional>
#include <string>

#include "bookmarks/bookmark.h"
#include "search/ordering.h"
#include "search/search_view.h"

namespace wendrel {

// The separator between the two halves of a result entry.
inline constexpr std::u16string_view kEntrySeparator = u"  -  ";

// Copies the ordered candidates into Results, leaving out each one that duplicates the last
// one kept by the rule that SortMode (or SearchMode, when sorting as searched) chooses. The
// ordering step's keys, when they are the rule's, spare deriving them again.
void undupCandidates(const BookmarkList& candidates, BookmarkList& results,
                     const std::optional<CandidateKeys>& sortedKeys = std::nullopt);

// Fills the result list with one entry per Bookmark of Results and shows it with the first
// entry selected. Name-first entries get their missing addresses read from the shortcut file.
// When nothing survived de-duplication the list stays hidden and the search bar is ready again.
void showResults(BookmarkList& results, SearchView& view);

// The way out of a search that has nothing to show: logs it, and hands the search bar back empty
// and focused. The result list and Results stay as they were.
void reportNoMatch(SearchView& view);

}  // namespace wendrel
