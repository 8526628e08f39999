#pragma once

#include "bookmarks/candidate_collector.h"
#include "settings/search_settings.h"

namespace wendrel {

// The Netscape step, and the Opera step, as sources/netscape_reader.h and opera_reader.h read
// them: through the search's kept stores when it has them, each file afresh otherwise.
void visitNetscapeFiles(const SearchSettings& settings, CandidateCollector& collector);
void visitOperaFiles(const SearchSettings& settings, CandidateCollector& collector);

}  // namespace wendrel
