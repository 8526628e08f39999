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

// How many candidates the last search collected: one that found nothing keeps only its empty
// spare slot (a kept candidate, moved on to Results, leaves an empty one too, so Results tells
// them apart).
inline size_t candidateCount(const SearchLists& lists) {
    return lists.Candidates.size() == 1 && lists.Results.empty() ? 0 : lists.Candidates.size();
}

// Starts the main window on a throwaway store, lets configure() set the sources, and runs the
// search for the query once to warm up and then runs times, as Enter in the search bar does.
WindowTimes searchInWindow(int& argc, char** argv, const std::u16string& query, int runs,
                           const std::function<void()>& configure);

}  // namespace wendrel::bench
