#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "bookmarks/candidate_collector.h"
#include "support/test_settings.h"

namespace wendrel::test {

// The candidates that the steps of a search offer for the query, collected as the search
// collects them under the tests' settings; steps(collector) or steps(settings, collector)
// runs the steps; the scope gives every word and the left-out folders.
template <typename Steps>
BookmarkList candidatesOffered(std::u16string query, MatchScope scope, Steps&& steps) {
    BookmarkList candidates;
    CandidateCollector collector(std::move(query), testSettings.SearchMode, candidates,
                                 std::move(scope));
    if constexpr (std::is_invocable_v<Steps, const SearchSettings&, CandidateCollector&>) {
        std::forward<Steps>(steps)(testSearchSettings(), collector);
    } else {
        std::forward<Steps>(steps)(collector);
    }
    collector.finish();
    return candidates;
}

template <typename Steps>
BookmarkList candidatesOffered(std::u16string query, Steps&& steps) {
    return candidatesOffered(std::move(query), MatchScope{}, std::forward<Steps>(steps));
}

}  // namespace wendrel::test
