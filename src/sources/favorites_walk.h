#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "settings/search_settings.h"
#include "sources/shortcut_read_ahead.h"

namespace wendrel {

// The Favorites step of a search: the main folder when DoMSIE is OPT_YES, then the alternate
// folder when DoMSIEEx is OPT_YES, each walked breadth-first with its three log lines. By
// address the shortcut files are read on as many helper threads as the shape gives.
void visitFavorites(const SearchSettings& settings, CandidateCollector& collector,
                    const ReadAheadShape& shape = ReadAheadShape::forThisMachine());

// Told the path of each folder of a pass just before the walk lists it.
using FolderListed = std::function<void(std::u16string_view folder)>;
// Told the full path of each entry of a listed folder that the walk passed over for its
// attributes alone (hidden, or a folder not plain), which its folder's times do not tell.
using EntryPassedOver = std::function<void(std::u16string_view path)>;

// One pass: walks the start folder and all its plain subfolders, level by level, and offers
// every internet shortcut file that matches.
void walkFavoritesFolder(std::u16string_view startFolder, CandidateCollector& collector,
                         const ReadAheadShape& shape, const FolderListed& beforeListing = {},
                         const EntryPassedOver& passedOver = {});

}  // namespace wendrel
