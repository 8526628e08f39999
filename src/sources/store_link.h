#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// Receives one bookmark of a browser's own store: its title and its address, in UTF-8.
using StoreLinkVisitor = std::function<void(std::string_view title, std::string_view address)>;

// The match test and the add step for one bookmark of a browser's store. The store is UTF-8
// whatever the system code page, so only plain ASCII fields are tested as bytes; the others are
// decoded from UTF-8 first.
void offerStoreLink(CandidateCollector& collector, std::string_view title,
                    std::string_view address);

}  // namespace wendrel
