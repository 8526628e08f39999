#include "actions/bookmark_launch.h"

#include "actions/address_launch.h"
#include "actions/source_launch.h"
#include "sources/browser_profile.h"
#include "sources/profile_launch.h"

namespace wendrel {

const BrowserProfile* profileOfSource(const FoundProfiles& profiles, const Bookmark& bookmark) {
    if (bookmark.Source == nullptr) {
        return nullptr;
    }
    for (const ProfileStore& store : profiles.stores) {
        if (store.path == bookmark.Source->store && store.profile < profiles.profiles.size()) {
            const BrowserProfile& profile = profiles.profiles[store.profile];
            return profile.browser != nullptr ? &profile : nullptr;
        }
    }
    return nullptr;
}

void launchBookmark(const BookmarkOpeners& openers, const Bookmark& bookmark, DebugLog& log) {
    const BrowserProfile* profile = openers.inSource && openers.browsers && openers.profiles
                                        ? profileOfSource(*openers.profiles, bookmark)
                                        : nullptr;
    if (profile == nullptr) {
        launchAddress(openers.opener, bookmark.URL, log);
        return;
    }
    // "Launching: " as for any launch, with nothing opened yet; the browser's own line after.
    launchAddress(nullptr, bookmark.URL, log);
    const CurrentLog current(log);
    openInSource(openers.browsers, openers.opener,
                 profileLaunch(*profile->browser, profile->folder, profile->name, profile->listed),
                 bookmark.URL);
}

}  // namespace wendrel
