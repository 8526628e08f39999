#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "diag/debug_log.h"
#include "settings/search_settings.h"

namespace wendrel {

// What one search found, for the window to show and the desktop to answer with.
struct SearchOutcome {
    // Something matched: Results hold the ordered, de-duplicated list, empty only when every
    // compared key was empty. Otherwise Results stay as the previous search left them.
    bool found = false;
    // The entries show the display name first, then the address; else the other way round.
    bool nameFirst = true;
    // The lines this search wrote to the log, as in the file without their CR LF.
    std::vector<std::u16string> logLines;

    // True when there is a list to show.
    bool listFilled(const SearchLists& lists) const { return found && !lists.Results.empty(); }
};

// One search for the text with the settings given: visits every enabled source in the fixed
// order, then orders and de-duplicates the matches into the lists' Results. Writes through the
// log given; touches nothing but the lists, so it runs on any thread with lists of its own.
SearchOutcome subSearch(std::u16string_view text, const SearchSettings& settings, DebugLog& log,
                        SearchLists& lists);

}  // namespace wendrel
