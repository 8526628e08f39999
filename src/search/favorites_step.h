#pragma once

#include "bookmarks/candidate_collector.h"
#include "search/tree_addresses.h"
#include "settings/search_settings.h"

namespace wendrel {

// The Favorites step of a search: each enabled pass from its tree as the search's kept stores
// hold it, or walked afresh when the search keeps none; the kept trees' addresses are then at
// hand.
void visitFavoriteTrees(const SearchSettings& settings, CandidateCollector& collector,
                        KeptTreesAtHand& atHand);

}  // namespace wendrel
