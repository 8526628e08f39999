#pragma once

#include <functional>
#include <string_view>

#include "bookmarks/bookmark.h"
#include "bookmarks/candidate_collector.h"
#include "sources/browser_profile.h"

namespace wendrel {

// The browser, profile and path of one store found: what its bookmarks name as their source.
const BookmarkSource* sourceOfStore(const FoundProfiles& profiles, const ProfileStore& store);

// The source of the store found at the file a location names, however spelt; null when the
// location names none of them (or none were found).
const BookmarkSource* storeSourceAt(const FoundProfiles* profiles, std::u16string_view location);

// Runs read, the bookmarks it adds naming the store found at the location as their source, so
// that a slot's file that is a profile's store opens in that profile as the Browsers step's do.
void readAsStoreAt(const FoundProfiles* profiles, std::u16string_view location,
                   CandidateCollector& collector, const std::function<void()>& read);

}  // namespace wendrel
