#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/user_folders.h"
#include "sources/browser_table.h"

namespace wendrel {

// The folders the browsers' paths are below, and the system whose paths apply.
struct BrowserFolders {
    platform::DesktopSystem system;
    std::u16string home;
    std::u16string config;
    std::u16string localData;
};

// This desktop's folders.
BrowserFolders thisDesktopsFolders();

// The folder a place of a browser names below the folders; empty when the place is not one of
// the folders' system, or its base folder is not known.
std::u16string folderOf(const BrowserFolder& place, const BrowserFolders& folders);

// The stores a browser keeps, from the first of its folders on the system that holds one: its
// default profile's first, then its other profiles'. Empty when none is found.
std::vector<std::u16string> storesOf(const Browser& browser, const BrowserFolders& folders);

// The browser a desktop file (Linux) or an https ProgId (Windows, compared by its beginning,
// letter case aside) names; null when it is none of the table.
const Browser* browserOfDesktopFile(std::u16string_view desktopFile);
const Browser* browserOfProgId(std::u16string_view progId);

// The desktop file that the text of a mimeapps.list names first for x-scheme-handler/https in
// its [Default Applications] section; empty when it names none.
std::u16string httpsHandlerIn(std::u16string_view mimeAppsList);

// The browser that the first of the mimeapps.list files (in the desktop's order) to name a
// handler of x-scheme-handler/https names; null when none does, or it is none of the table.
const Browser* defaultBrowserIn(const std::vector<std::u16string>& mimeAppsLists);

// Where today's browsers put their stores: the default browser's first store (else the first
// found in the table's order) as the Netscape main location, then the next one found (another
// browser's first, else another profile of the same browser) as the alternate, and Opera's as
// the Opera main location. Each is empty when there is none.
struct FoundStores {
    std::u16string netscapeMain;
    std::u16string netscapeAlt;
    std::u16string operaMain;
};
FoundStores findBrowserStores(const BrowserFolders& folders, const Browser* defaultOne);

}  // namespace wendrel
