#pragma once

#include <string>
#include <utility>

#include "bookmarks/candidate_collector.h"

namespace wendrel::test {

// The candidates that the steps of a search offer for the query, collected as the search
// collects them; steps(collector) runs the steps.
template <typename Steps>
BookmarkList candidatesOffered(std::u16string query, Steps&& steps) {
    BookmarkList candidates;
    CandidateCollector collector(std::move(query), candidates);
    std::forward<Steps>(steps)(collector);
    collector.finish();
    return candidates;
}

}  // namespace wendrel::test
