#include "search/result_entries.h"

#include <algorithm>
#include <vector>

#include "bookmarks/display_name.h"
#include "bookmarks/folded_key.h"
#include "bookmarks/joined_threads.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/option_codes.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// How many places ahead the de-duplication asks for the candidates it will compare next.
constexpr size_t kLookAhead = 16;

// In sorted order the candidates and their keys lie scattered in memory: asking for one a few
// places ahead lets the wait for it overlap the work on the present one.
void lookAhead(const BookmarkList& candidates, size_t candidate, const OrderedKeyList& keys,
               size_t place) {
    candidates.prefetch(candidate);
    if (place < keys.size()) {
        __builtin_prefetch(keys[place].data());
    }
}

int16_t undupRule(int16_t sortMode, int16_t searchMode) {
    return sortMode == OPT_AS_SEARCHED ? searchMode : sortMode;
}

std::u16string joinEntry(std::u16string_view first, std::u16string_view second) {
    std::u16string entry;
    entry.reserve(first.size() + kEntrySeparator.size() + second.size());
    entry.append(first).append(kEntrySeparator).append(second);
    return entry;
}

std::u16string buildingComboMessage(size_t count) {
    const std::string digits = std::to_string(count);
    return std::u16string(msg::kBuildingComboFor) + std::u16string(digits.begin(), digits.end()) +
           std::u16string(msg::kMatchesFound);
}

// The last Bookmark kept, as the rule compares it: its key by the rule's field, and under the
// both rule also its exact address. Keys come from the ordering step where they are the rule's.
class LastKept {
  public:
    LastKept(int16_t rule, const BookmarkList& candidates,
             const std::optional<CandidateKeys>& sortedKeys)
        : m_rule(rule),
          m_field(rule == OPT_BY_URL ? kSortByUrl : kSortByName),
          m_candidates(candidates),
          m_keys(sortedKeys && sortedKeys->keys.size() == candidates.size() &&
                         sortedKeys->field == m_field
                     ? &sortedKeys->keys
                     : nullptr) {}

    // Whether candidate i, at place p of the order, duplicates the last one kept.
    bool duplicates(size_t p, size_t i) const {
        switch (m_rule) {
            case OPT_BY_NAME:
            case OPT_BY_URL:
                return sameKey(p, i);
            default:
                return sameKey(p, i) || m_candidates.url(i) == m_lastAddress;
        }
    }

    void keep(size_t p, size_t i) {
        m_lastIndex = i;
        if (m_keys) {
            m_lastSortedKey = (*m_keys)[p];
            m_lastCut = m_keys->isCut(p);
        } else {
            m_lastKey.clear();
            appendOrderedKeyBytes(field(i), m_lastKey);
        }
        if (m_rule != OPT_BY_NAME && m_rule != OPT_BY_URL) {
            m_lastAddress = m_candidates.url(i);
        }
    }

  private:
    FieldText field(size_t i) const {
        return m_field == kSortByUrl ? m_candidates.url(i) : m_candidates.name(i);
    }

    bool sameKey(size_t p, size_t i) const {
        if (!m_keys) {
            m_key.clear();
            appendOrderedKeyBytes(field(i), m_key);
            return m_key == m_lastKey;
        }
        return compareKeptKeys((*m_keys)[p], m_keys->isCut(p), m_lastSortedKey, m_lastCut, [&] {
                   return compareWholeKeys(m_candidates, m_field, i, m_lastIndex);
               }) == 0;
    }

    int16_t m_rule;
    int16_t m_field;
    const BookmarkList& m_candidates;
    const OrderedKeyList* m_keys;
    // Before the first is kept, the last key is empty, as an empty field's key is.
    std::string_view m_lastSortedKey;
    bool m_lastCut = false;
    size_t m_lastIndex = 0;
    std::string m_lastKey;
    mutable std::string m_key;
    FieldText m_lastAddress;
};

// The candidates in the order given, else as they stand, each compared with the last one kept;
// the kept ones are written into Results together.
void undupOneByOne(const BookmarkList& candidates, BookmarkList& results, int16_t rule,
                   const std::optional<CandidateKeys>& sortedKeys,
                   const std::vector<size_t>* order) {
    LastKept last(rule, candidates, sortedKeys);
    std::vector<size_t> kept;
    guardStep([&] { kept.reserve(candidates.size()); });
    for (size_t p = 0; p < candidates.size(); ++p) {
        if (order && p + kLookAhead < order->size()) {
            lookAhead(candidates, (*order)[p + kLookAhead], sortedKeys->keys, p + kLookAhead);
        }
        guardStep([&] {
            const size_t i = order ? (*order)[p] : p;
            if (!last.duplicates(p, i)) {
                last.keep(p, i);
                kept.push_back(i);
            }
        });
    }
    guardStep([&] { results.appendShared(candidates, kept); });
}

// Fewer candidates than this are compared faster by one thread than by starting others.
constexpr size_t kCandidatesPerStretch = 50000;
constexpr size_t kMostStretches = 8;

// Under the name and address rules a candidate duplicates the last kept one exactly when its key
// equals its predecessor's, so the order's ranges compare on threads of their own. False, Results
// untouched, when a comparison failed: the caller then compares one by one.
bool undupInStretches(const BookmarkList& candidates, BookmarkList& results,
                      const CandidateKeys& sorted) {
    const OrderedKeyList& keys = sorted.keys;
    const size_t count = keys.size();
    const size_t stretches = partsWorth(count, kCandidatesPerStretch, kMostStretches);
    if (stretches == 1) {
        return false;
    }
    const auto candidateAt = [&](size_t p) { return sorted.order.empty() ? p : sorted.order[p]; };
    const auto sameKeys = [&](size_t p, size_t before) {
        return compareKeptKeys(keys[p], keys.isCut(p), keys[before], keys.isCut(before), [&] {
                   return compareWholeKeys(candidates, sorted.field, candidateAt(p),
                                           candidateAt(before));
               }) == 0;
    };
    std::vector<std::vector<size_t>> kept(stretches);
    std::vector<char> failed(stretches, 0);
    runOverRanges(count, stretches, [&](size_t stretch, size_t from, size_t to) {
        std::vector<size_t>& keptHere = kept[stretch];
        keptHere.reserve(to - from);
        for (size_t p = from; p < to; ++p) {
            if (p + kLookAhead < to) {
                __builtin_prefetch(keys[p + kLookAhead].data());
            }
            bool duplicate = false;
            if (!guardStep([&] { duplicate = p == 0 ? keys[0].empty() : sameKeys(p, p - 1); })) {
                failed[stretch] = 1;
                return;
            }
            if (!duplicate) {
                keptHere.push_back(candidateAt(p));
            }
        }
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
        return false;
    }
    std::vector<size_t> places;
    for (const std::vector<size_t>& keptHere : kept) {
        places.insert(places.end(), keptHere.begin(), keptHere.end());
    }
    results.appendShared(candidates, places);
    return true;
}

}  // namespace

std::u16string ResultEntryList::entry(size_t i) const {
    std::u16string text;
    guardStep([&] {
        if (i < size()) {
            const Bookmark bookmark = (*m_results)[i];
            text = m_nameFirst ? joinEntry(displayNameView(bookmark.Name), bookmark.URL)
                               : joinEntry(bookmark.URL, displayNameView(bookmark.Name));
        }
    });
    return text;
}

bool nameFirstEntries(int16_t sortMode, int16_t searchMode) {
    return sortMode == OPT_BY_NAME || (sortMode == OPT_AS_SEARCHED && searchMode != OPT_BY_URL);
}

void undupCandidates(BookmarkList& candidates, BookmarkList& results, int16_t sortMode,
                     int16_t searchMode, const std::optional<CandidateKeys>& sortedKeys) {
    subDebugTimed(LOG_BEGIN, msg::kStartUndupping);
    guardStep([&] {
        results.clear();
        results.reserve(candidates.size());
    });
    const int16_t rule = undupRule(sortMode, searchMode);
    const std::vector<size_t>* order =
        sortedKeys && sortedKeys->order.size() == candidates.size() ? &sortedKeys->order : nullptr;
    const bool rulesKeys = sortedKeys && sortedKeys->keys.size() == candidates.size() &&
                           (order || sortedKeys->order.empty()) &&
                           ((rule == OPT_BY_NAME && sortedKeys->field == kSortByName) ||
                            (rule == OPT_BY_URL && sortedKeys->field == kSortByUrl));
    bool undupped = false;
    if (rulesKeys) {
        guardStep([&] { undupped = undupInStretches(candidates, results, *sortedKeys); });
    }
    if (!undupped) {
        undupOneByOne(candidates, results, rule, sortedKeys, order);
    }
    subDebugTimed(LOG_END, msg::kUndupped);
}

void buildEntries(BookmarkList& results, bool nameFirst, const AddressesAtHand* atHand) {
    guardStep([&] { subDebug(LOG_INFO, buildingComboMessage(results.size())); });
    if (nameFirst) {
        readMissingAddresses(results, atHand);
    }
}

}  // namespace wendrel
