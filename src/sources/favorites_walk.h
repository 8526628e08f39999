#pragma once

#include <string_view>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// The Favorites step of a search: the main folder when DoMSIE is OPT_YES, then the alternate
// folder when DoMSIEEx is OPT_YES, each walked breadth-first with its three log lines.
void visitFavorites(CandidateCollector& collector);

// One pass: walks the start folder and all its plain subfolders, level by level, and offers
// every internet shortcut file that matches.
void walkFavoritesFolder(std::u16string_view startFolder, CandidateCollector& collector);

}  // namespace wendrel
