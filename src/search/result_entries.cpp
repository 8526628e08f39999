#include "search/result_entries.h"

#include <vector>

#include "bookmarks/display_name.h"
#include "bookmarks/folded_key.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/settings_variables.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// How many places ahead the de-duplication asks for the candidates it will compare next.
constexpr size_t kLookAhead = 16;

// In sorted order the candidates and their keys lie scattered in memory: asking for one a few
// places ahead lets the wait for it overlap the work on the present one.
void lookAhead(const Bookmark& candidate, const OrderedKeyList& keys, size_t place) {
    __builtin_prefetch(&candidate);
    if (place < keys.size()) {
        __builtin_prefetch(keys[place].data());
    }
}

int16_t undupRule() {
    return modMain.SortMode == OPT_AS_SEARCHED ? modMain.SearchMode : modMain.SortMode;
}

bool nameFirstEntries() {
    return modMain.SortMode == OPT_BY_NAME ||
           (modMain.SortMode == OPT_AS_SEARCHED && modMain.SearchMode != OPT_BY_URL);
}

std::u16string joinEntry(std::u16string_view first, std::u16string_view second) {
    std::u16string entry;
    entry.reserve(first.size() + kEntrySeparator.size() + second.size());
    entry.append(first).append(kEntrySeparator).append(second);
    return entry;
}

void fetchMissingAddresses(BookmarkList& results) {
    ShortcutAddresses addresses;
    for (Bookmark& bookmark : results) {
        guardStep([&] {
            if (bookmark.URL.empty()) {
                bookmark.URL = addresses.of(bookmark.Name);
            }
        });
    }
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
          m_keys(sortedKeys && sortedKeys->keys.size() == candidates.size() &&
                         sortedKeys->field == keyField(rule)
                     ? &sortedKeys->keys
                     : nullptr) {}

    bool duplicates(size_t i, const Bookmark& candidate) const {
        switch (m_rule) {
            case OPT_BY_NAME:
                return sameKey(i, candidate.Name);
            case OPT_BY_URL:
                return sameKey(i, candidate.URL);
            default:
                return sameKey(i, candidate.Name) || candidate.URL == m_lastAddress;
        }
    }

    void keep(size_t i, const Bookmark& candidate) {
        if (m_keys) {
            m_lastSortedKey = (*m_keys)[i];
        } else {
            assignFoldedDisplayKey(m_rule == OPT_BY_URL ? candidate.URL : candidate.Name,
                                   m_lastKey);
        }
        if (m_rule != OPT_BY_NAME && m_rule != OPT_BY_URL) {
            m_lastAddress = candidate.URL;
        }
    }

  private:
    static int16_t keyField(int16_t rule) { return rule == OPT_BY_URL ? kSortByUrl : kSortByName; }

    bool sameKey(size_t i, std::u16string_view field) const {
        return m_keys ? (*m_keys)[i] == m_lastSortedKey : hasFoldedDisplayKey(field, m_lastKey);
    }

    int16_t m_rule;
    const OrderedKeyList* m_keys;
    std::string_view m_lastSortedKey;  // empty, as an empty field's key is, before the first
    std::u16string m_lastKey;
    std::u16string m_lastAddress;
};

}  // namespace

std::u16string ResultEntryList::entry(size_t i) const {
    std::u16string text;
    guardStep([&] {
        if (i < size()) {
            const Bookmark& bookmark = (*m_results)[i];
            text = m_nameFirst ? joinEntry(displayNameView(bookmark.Name), bookmark.URL)
                               : joinEntry(bookmark.URL, displayNameView(bookmark.Name));
        }
    });
    return text;
}

void reportNoMatch(SearchView& view) {
    guardStep([&] { subDebug(LOG_FAIL, msg::kNoMatchesFound); });
    guardStep([&] { view.setSearchTextInTabOrder(true); });
    guardStep([&] { view.clearSearchText(); });
    guardStep([&] { view.focusSearchText(); });
}

void undupCandidates(BookmarkList& candidates, BookmarkList& results,
                     const std::optional<CandidateKeys>& sortedKeys) {
    subDebugTimed(LOG_BEGIN, msg::kStartUndupping);
    guardStep([&] {
        results.assign(1, Bookmark{});
        results.reserve(candidates.size() + 1);
    });
    LastKept last(undupRule(), candidates, sortedKeys);
    const std::vector<size_t>* order =
        sortedKeys && sortedKeys->order.size() == candidates.size() ? &sortedKeys->order : nullptr;
    for (size_t p = 0; p < candidates.size(); ++p) {
        if (order && p + kLookAhead < order->size()) {
            lookAhead(candidates[(*order)[p + kLookAhead]], sortedKeys->keys, p + kLookAhead);
        }
        guardStep([&] {
            Bookmark& candidate = candidates[order ? (*order)[p] : p];
            if (!last.duplicates(p, candidate)) {
                last.keep(p, candidate);
                results.back() = std::move(candidate);
                results.emplace_back();
            }
        });
    }
    guardStep([&] {
        if (!results.empty()) {
            results.pop_back();
        }
    });
    subDebugTimed(LOG_END, msg::kUndupped);
}

void showResults(BookmarkList& results, SearchView& view) {
    guardStep([&] { subDebug(LOG_INFO, buildingComboMessage(results.size())); });
    const bool nameFirst = nameFirstEntries();
    if (nameFirst) {
        fetchMissingAddresses(results);
    }
    guardStep([&] { view.replaceResultEntries(ResultEntryList(results, nameFirst)); });
    // Every candidate had an empty compared key: no entry to select, so the list stays hidden.
    if (results.empty()) {
        reportNoMatch(view);
        return;
    }
    guardStep([&] { view.setSearchTextInTabOrder(false); });
    guardStep([&] { view.setPreferencesButtonVisible(false); });
    guardStep([&] { view.setResultListVisible(true); });
    guardStep([&] { view.selectResultEntry(0); });
    guardStep([&] { view.focusResultList(); });
}

}  // namespace wendrel
