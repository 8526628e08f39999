#pragma once

#include "bookmarks/candidate_collector.h"
#include "settings/search_settings.h"

namespace wendrel {

// The "Browsers" step of a search, after the Opera hotlists: with DoBrowsers OPT_YES, every
// store of the profiles handed in, each once: not one the user switched off, nor one that a
// Netscape or Opera location in use names, however spelt. The stores are read side by side,
// each logged as the Netscape slot logs a file it reads, and their candidates and lines come
// in the fixed order: the table's browsers, the browser's profiles, each store's export order.
// Each bookmark names its browser, profile and store. A store the browser encrypted logs why
// it is not read. Without a store to read the step writes nothing.
void visitBrowsers(const SearchSettings& settings, CandidateCollector& collector);

}  // namespace wendrel
