/*
 * Runs one search as a chain of separately guarded steps, so that a step that fails still lets the
 * later ones run. The lower-cased query moves into a collector that is also given
 * lists.Candidates; the sources are visited with that collector, and its found() decides the
 * outcome. On a match the candidates are ordered, de-duplicated into lists.Results and shown.
 */
#include "search/search_run.h"

#include <optional>

#include "bookmarks/candidate_collector.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "diag/signed_text.h"
#include "platform/lower_case.h"
#include "search/ordering.h"
#include "search/result_entries.h"
#include "settings/settings_variables.h"
#include "sources/favorites_walk.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"

namespace wendrel {

namespace {

// A SearchMode outside the three search codes, such as OPT_RESET (-1), logs nothing.
void logSearchField() {
    switch (modMain.SearchMode) {
        case OPT_BY_NAME:
            subDebug(LOG_INFO, msg::kSearchingByName);
            break;
        case OPT_BY_URL:
            subDebug(LOG_INFO, msg::kSearchingByUrl);
            break;
        case OPT_BY_BOTH:
            subDebug(LOG_INFO, msg::kSearchingByBoth);
            break;
        default:
            break;
    }
}

// The sources in their fixed order: Favorites main and alternate, then the Netscape files, then
// the Opera hotlists. A source that fails costs only itself.
void visitSources(CandidateCollector& collector) {
    guardStep([&] { visitFavorites(collector); });
    guardStep([&] { visitNetscape(collector); });
    guardStep([&] { visitOpera(collector); });
}

void showMatches(CandidateCollector& collector, SearchView& view, SearchLists& lists) {
    // Comes first because the count and the ordering below read lists.Candidates.
    guardStep([&] { collector.finish(); });
    guardStep([&] {
        subDebug(LOG_INFO, std::u16string(msg::kCandidates) +
                               signedText(static_cast<int64_t>(lists.Candidates.size())));
    });
    // Stays empty when the ordering fails; undupCandidates takes the optional itself, so it still
    // runs then.
    std::optional<CandidateKeys> sortedKeys;
    guardStep([&] { sortedKeys = orderCandidates(lists.Candidates); });
    guardStep([&] { undupCandidates(lists.Candidates, lists.Results, sortedKeys); });
    // The keys are moved away only after undupCandidates has used them.
    guardStep([&] {
        if (sortedKeys) {
            reuseForNextSort(std::move(*sortedKeys));
        }
    });
    guardStep([&] { showResults(lists.Results, view); });
}

}  // namespace

void subSearch(SearchView& view, SearchLists& lists) {
    std::u16string query;
    guardStep([&] { query = platform::toLower(view.searchText()); });
    // Optional because it is built inside a guarded step but must outlive it.
    std::optional<CandidateCollector> collector;
    guardStep([&] { collector.emplace(std::move(query), lists.Candidates); });
    // Even a run that could not set itself up ends in one of its two outcomes.
    if (collector) {
        guardStep(logSearchField);
        visitSources(*collector);
    }
    if (collector && collector->found()) {
        showMatches(*collector, view, lists);
    } else {
        reportNoMatch(view);
    }
}

}  // namespace wendrel
