#include "search/search_run.h"

#include <memory>
#include <optional>
#include <utility>

#include "bookmarks/candidate_collector.h"
#include "bookmarks/step_guard.h"
#include "diag/log_messages.h"
#include "diag/signed_text.h"
#include "platform/lower_case.h"
#include "search/browsers_step.h"
#include "search/favorites_step.h"
#include "search/ordering.h"
#include "search/result_entries.h"
#include "search/slot_reads.h"

namespace wendrel {

namespace {

void logSearchField(int16_t searchMode) {
    switch (searchMode) {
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
// the Opera hotlists, then every browser profile's stores. A source that fails costs only itself.
void visitSources(const SearchSettings& settings, CandidateCollector& collector,
                  KeptTreesAtHand& atHand) {
    guardStep([&] { visitFavoriteTrees(settings, collector, atHand); });
    guardStep([&] { visitNetscapeFiles(settings, collector); });
    guardStep([&] { visitOperaFiles(settings, collector); });
    guardStep([&] { visitBrowsers(settings, collector); });
}

void listMatches(CandidateCollector& collector, const SearchSettings& settings, SearchLists& lists,
                 bool nameFirst) {
    guardStep([&] { collector.finish(); });
    guardStep([&] {
        subDebug(LOG_INFO, std::u16string(msg::kCandidates) +
                               signedText(static_cast<int64_t>(lists.Candidates.size())));
    });
    std::optional<CandidateKeys> sortedKeys;
    guardStep([&] {
        sortedKeys = orderCandidates(lists.Candidates, settings.SortMode, settings.SearchMode,
                                     lists.AtHand.get());
    });
    guardStep([&] {
        undupCandidates(lists.Candidates, lists.Results, settings.SortMode, settings.SearchMode,
                        sortedKeys);
    });
    guardStep([&] {
        if (sortedKeys) {
            reuseForNextSort(std::move(*sortedKeys));
        }
    });
    guardStep([&] { buildEntries(lists.Results, nameFirst, lists.AtHand.get()); });
}

}  // namespace

SearchOutcome subSearch(std::u16string_view text, const SearchSettings& settings, DebugLog& log,
                        SearchLists& lists) {
    const size_t linesBefore = log.lines().size();
    SearchOutcome outcome;
    lists.AtHand.reset();
    {
        const CurrentLog current(log);
        outcome.nameFirst = nameFirstEntries(settings.SortMode, settings.SearchMode);
        std::u16string query;
        guardStep([&] { query = platform::toLower(text); });
        std::optional<CandidateCollector> collector;
        guardStep([&] {
            collector.emplace(std::move(query), settings.SearchMode, lists.Candidates,
                              MatchScope{settings.EveryWord == OPT_YES, settings.LeftOut});
        });
        // Even a run that could not set itself up ends in one of its two outcomes.
        if (collector) {
            guardStep([&] { logSearchField(settings.SearchMode); });
            KeptTreesAtHand atHand;
            visitSources(settings, *collector, atHand);
            guardStep([&] {
                if (!atHand.empty()) {
                    lists.AtHand = std::make_shared<KeptTreesAtHand>(std::move(atHand));
                }
            });
        }
        outcome.found = collector && collector->found();
        if (outcome.found) {
            listMatches(*collector, settings, lists, outcome.nameFirst);
        }
        if (!outcome.listFilled(lists)) {
            guardStep([] { subDebug(LOG_FAIL, msg::kNoMatchesFound); });
        }
    }
    guardStep([&] {
        outcome.logLines.assign(log.lines().begin() + static_cast<ptrdiff_t>(linesBefore),
                                log.lines().end());
    });
    return outcome;
}

}  // namespace wendrel
