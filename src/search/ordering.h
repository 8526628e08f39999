#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bookmarks/addresses_at_hand.h"
#include "bookmarks/bookmark_list.h"
#include "bookmarks/folded_key.h"

namespace wendrel {

inline constexpr int16_t kSortByName = 0;
inline constexpr int16_t kSortByUrl = 1;

// The keys of a list's Bookmarks by one field in an order: what a sort compared, kept for the
// de-duplication that compares the same keys next. Place p of the order holds Bookmark
// order[p], or Bookmark p when the order is empty, and key p is its key.
struct CandidateKeys {
    int16_t field = kSortByName;
    OrderedKeyList keys;
    std::vector<size_t> order;
};

// The order of the whole keys of Bookmarks a and b of the list by the field, for keys kept cut
// that agree as far as they were kept.
int compareWholeKeys(const BookmarkList& list, int16_t field, size_t a, size_t b);

// The keys of the list in its own order by the field (kSortByName or kSortByUrl). For tests.
CandidateKeys candidateKeys(const BookmarkList& list, int16_t field);

// Hands the keys' and the order's buffers back for the next search's sort, which then fills memory
// already in use instead of faulting in fresh pages.
void reuseForNextSort(CandidateKeys keys);

// Sorts positions lo to hi in place by Name (field 0) or URL, as the ordering step sorts. For
// tests.
void subSortBookmarks(BookmarkList& list, int16_t field, int64_t lo, int64_t hi);

// The ordering step: the field by SortMode and SearchMode, sorted and logged. The candidates stay
// in place (moved once, into Results); gives their order with its keys, none for the order found.
// Addresses a sort by address needs are taken from those at hand where they are.
std::optional<CandidateKeys> orderCandidates(BookmarkList& candidates, int16_t sortMode,
                                             int16_t searchMode,
                                             const AddressesAtHand* atHand = nullptr);

}  // namespace wendrel
