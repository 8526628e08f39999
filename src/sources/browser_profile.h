#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/browser_table.h"

namespace wendrel {

// One profile of a browser of the table, as the browser knows it and as an opener starts it.
struct BrowserProfile {
    const Browser* browser = nullptr;  // its row of the browser table
    std::u16string name;               // its name as the browser shows it
    std::u16string folder;             // its folder, in the program's path text
    std::u16string folderName;         // the folder's last part (Chromium's profile directory)
    // Firefox family: a [Profile...] section of profiles.ini names it, so "-P <name>" starts it;
    // Chromium family: "Local State" lists it.
    bool listed = false;
    std::u16string flatpakAppId;  // <id> when the folder lies below the home's .var/app/<id>
};

// Which of a profile's files a store is, in the order a profile's stores come.
enum class ProfileStoreKind {
    Places,                     // Firefox family: places.sqlite
    Bookmarks,                  // Chromium family: the bookmarks kept on this machine
    AccountBookmarks,           // Chromium family: those saved in the user's account
    EncryptedAccountBookmarks,  // the same, encrypted by the browser: not readable
};

// One store of a profile. Its path, as the program writes it, is also the stable text that
// keeps the user's switch for it.
struct ProfileStore {
    size_t profile = 0;  // its profile's place in FoundProfiles::profiles
    ProfileStoreKind kind = ProfileStoreKind::Places;
    std::u16string path;
    // Empty for a store that can be read; else why not, as the "Store not read: " line ends.
    std::u16string_view whyNotRead;

    bool readable() const { return whyNotRead.empty(); }
};

// Every profile found and their stores, in the fixed order: the table's browsers, then the
// profiles in the browser's own order, then each profile's stores in the order of their kinds.
struct FoundProfiles {
    std::vector<BrowserProfile> profiles;
    std::vector<ProfileStore> stores;
};

}  // namespace wendrel
