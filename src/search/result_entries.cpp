#include "search/result_entries.h"

#include <vector>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "search/display_name.h"
#include "search/folded_key.h"
#include "search/step_guard.h"
#include "settings/settings_variables.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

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

std::u16string entryFor(Bookmark& bookmark, bool nameFirst) {
    if (nameFirst) {
        if (bookmark.URL.empty()) {
            bookmark.URL = fnShortcutURL(bookmark.Name);
        }
        return joinEntry(displayNameView(bookmark.Name), bookmark.URL);
    }
    return joinEntry(bookmark.URL, displayNameView(bookmark.Name));
}

std::u16string buildingComboMessage(size_t count) {
    const std::string digits = std::to_string(count);
    return std::u16string(msg::kBuildingComboFor) + std::u16string(digits.begin(), digits.end()) +
           std::u16string(msg::kMatchesFound);
}

}  // namespace

void reportNoMatch(SearchView& view) {
    guardStep([&] { subDebug(LOG_FAIL, msg::kNoMatchesFound); });
    guardStep([&] { view.setSearchTextInTabOrder(true); });
    guardStep([&] { view.clearSearchText(); });
    guardStep([&] { view.focusSearchText(); });
}

void undupCandidates(const BookmarkList& candidates, BookmarkList& results) {
    subDebugTimed(LOG_BEGIN, msg::kStartUndupping);
    std::u16string lastKey;
    std::u16string lastName;
    std::u16string lastAddress;
    guardStep([&] { results.assign(1, Bookmark{}); });
    const int16_t rule = undupRule();
    for (const Bookmark& candidate : candidates) {
        guardStep([&] {
            bool keep = false;
            if (rule == OPT_BY_NAME || rule == OPT_BY_URL) {
                const std::u16string& field = rule == OPT_BY_NAME ? candidate.Name : candidate.URL;
                keep = !hasFoldedDisplayKey(field, lastKey);
                if (keep) {
                    assignFoldedDisplayKey(field, lastKey);
                }
            } else {
                keep =
                    !hasFoldedDisplayKey(candidate.Name, lastName) && candidate.URL != lastAddress;
                if (keep) {
                    assignFoldedDisplayKey(candidate.Name, lastName);
                    lastAddress = candidate.URL;
                }
            }
            if (keep) {
                results.back() = candidate;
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
    std::vector<std::u16string> entries;
    guardStep([&] { entries.reserve(results.size()); });
    const bool nameFirst = nameFirstEntries();
    for (Bookmark& bookmark : results) {
        // An entry that cannot be built stays empty, so entry i still belongs to Results i.
        if (!guardStep([&] { entries.push_back(entryFor(bookmark, nameFirst)); })) {
            guardStep([&] { entries.emplace_back(); });
        }
    }
    guardStep([&] { view.replaceResultEntries(std::move(entries)); });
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
