#pragma once

#include <memory>

#include "bookmarks/bookmark.h"
#include "diag/debug_log.h"
#include "platform/address_opener.h"
#include "platform/browser_opener.h"

namespace wendrel {

struct BrowserProfile;  // sources/browser_profile.h
struct FoundProfiles;

// How a bookmark is opened: the desktop's opener, and, for a bookmark of a browser store when
// the user asked for it, its own browser in the profile its store belongs to.
struct BookmarkOpeners {
    platform::AddressOpener* opener = nullptr;        // not owned; null opens nothing
    platform::BrowserOpener* browsers = nullptr;      // not owned; null leaves every one to opener
    bool inSource = false;                            // OpenInSource is OPT_YES
    std::shared_ptr<const FoundProfiles> profiles{};  // as the program knows them now
};

// The profile whose store a bookmark came from; null for one of no store, or of a store no
// profile found now holds.
const BrowserProfile* profileOfSource(const FoundProfiles& profiles, const Bookmark& bookmark);

// Opens one bookmark's address as every launch does, "Launching: " first: in its own browser
// and profile when the openers ask for it and its store's profile is found, else through the
// desktop's opener. The launch action that follows is the caller's.
void launchBookmark(const BookmarkOpeners& openers, const Bookmark& bookmark, DebugLog& log);

}  // namespace wendrel
