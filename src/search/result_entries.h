#pragma once

#include <optional>
#include <string>

#include "bookmarks/addresses_at_hand.h"
#include "bookmarks/bookmark_list.h"
#include "search/ordering.h"

namespace wendrel {

// The separator between the two halves of a result entry.
inline constexpr std::u16string_view kEntrySeparator = u"  -  ";

// The result list's entries, each built only when the list shows it (a million texts nobody reads
// otherwise). Refers to Results, which the next search that finds something refills.
class ResultEntryList {
  public:
    ResultEntryList() = default;
    ResultEntryList(const BookmarkList& results, bool nameFirst)
        : m_results(&results), m_nameFirst(nameFirst) {}

    size_t size() const { return m_results ? m_results->size() : 0; }
    // Entry i: the display name, the separator and the address, or the other way round. One
    // that cannot be built, or lies beyond Results, is empty.
    std::u16string entry(size_t i) const;
    // The Results the entries are built from; null for no list.
    const BookmarkList* results() const { return m_results; }

  private:
    const BookmarkList* m_results = nullptr;
    bool m_nameFirst = true;
};

// Whether the entries show the display name first: when the list is sorted by name.
bool nameFirstEntries(int16_t sortMode, int16_t searchMode);

// Puts the candidates, in the ordering step's order, into Results without the duplicates of the
// rule SortMode chooses; the text is shared, not copied, and the sort's keys are reused.
void undupCandidates(BookmarkList& candidates, BookmarkList& results, int16_t sortMode,
                     int16_t searchMode,
                     const std::optional<CandidateKeys>& sortedKeys = std::nullopt);

// Logs the entries' count and, for name-first entries, reads the missing shortcut addresses, so
// that every Bookmark shown has the address a launch needs, those at hand taken from there.
void buildEntries(BookmarkList& results, bool nameFirst, const AddressesAtHand* atHand = nullptr);

}  // namespace wendrel
