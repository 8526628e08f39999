#include "search/desktop_answers.h"

#include <algorithm>

#include "bookmarks/step_guard.h"
#include "settings/option_codes.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

std::vector<Bookmark> desktopAnswers(const SearchOutcome& outcome, SearchLists& lists,
                                     size_t limit) {
    std::vector<Bookmark> found;
    if (!outcome.listFilled(lists)) {
        return found;
    }
    guardStep([&] { lists.Results.truncate(std::min(limit, lists.Results.size())); });
    // Address-first lists leave a shortcut found by its name without its address.
    guardStep([&] { readMissingAddresses(lists.Results, lists.AtHand.get()); });
    for (size_t i = 0; i < lists.Results.size(); ++i) {
        guardStep([&] { found.push_back(lists.Results[i]); });
    }
    return found;
}

std::vector<Bookmark> searchForDesktop(const std::u16string& text, const SearchSettings& settings,
                                       DebugLog& log, SearchLists& lists, size_t limit) {
    if (text.empty()) {
        return {};
    }
    // The desktop hands its terms over joined by blanks: each must be found on its own.
    SearchSettings everyTerm = settings;
    everyTerm.EveryWord = OPT_YES;
    const SearchOutcome outcome = subSearch(text, everyTerm, log, lists);
    return desktopAnswers(outcome, lists, limit);
}

}  // namespace wendrel
