#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bookmarks/bookmark_list.h"

namespace wendrel::bench {

// What searches inside the real main window took: each run's own work, and the filling and
// showing of the result list that ends it.
struct WindowTimes {
    std::vector<double> searchMs;
    std::vector<double> fillMs;
    size_t candidates = 0;
    size_t results = 0;
};

// How many candidates and results the last search gave: a search that found nothing (and so
// filled no list) keeps its spare slot in Candidates and leaves the earlier search's Results in
// place, and counts none of either.
struct LastRunCounts {
    size_t candidates = 0;
    size_t results = 0;
};
inline LastRunCounts lastRunCounts(const SearchLists& lists, bool lastRunFilledTheList) {
    if (!lastRunFilledTheList) {
        return {};
    }
    return {lists.Candidates.size(), lists.Results.size()};
}

// Starts the main window on a throwaway store, lets configure() set the sources, and runs the
// search for the query once to warm up and then runs times, as Enter in the search bar does.
WindowTimes searchInWindow(int& argc, char** argv, const std::u16string& query, int runs,
                           const std::function<void()>& configure);

}  // namespace wendrel::bench
