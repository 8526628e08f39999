#include "sources/favorites_walk.h"

#include <string>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/folder_listing.h"
#include "settings/settings_variables.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

bool isShortcut(std::u16string_view name) {
    if (name.size() < 4) {
        return false;
    }
    const std::u16string_view extension = name.substr(name.size() - 4);
    return extension[0] == u'.' && (extension[1] | 0x20) == u'u' && (extension[2] | 0x20) == u'r' &&
           (extension[3] | 0x20) == u'l';
}

void offerShortcut(const platform::FolderListing& listing, const std::u16string& path,
                   std::u16string_view entry, CandidateCollector& collector) {
    const std::u16string_view nameText = entry.substr(0, entry.size() - 4);
    const int16_t mode = modMain.SearchMode;
    if (mode == OPT_BY_NAME) {
        // By name no file is opened: the address is read later, only where it is needed.
        if (collector.matches(nameText, {})) {
            collector.add(path, std::nullopt);
        }
    } else if (mode == OPT_BY_URL || mode == OPT_BY_BOTH) {
        std::u16string address = shortcutURLOfEntry(listing, entry, path);
        if (collector.matches(nameText, address)) {
            collector.add(path, std::move(address));
        }
    }
}

bool isPlainSubfolder(const std::u16string& path, std::u16string_view entry) {
    if (entry == u"." || entry == u"..") {
        return false;
    }
    const std::optional<uint32_t> attributes = platform::attributesOf(path);
    return attributes && *attributes == platform::kAttributeDirectory;
}

void listFolder(const std::u16string& folder, std::vector<std::u16string>& folders,
                CandidateCollector& collector) {
    platform::FolderListing listing(folder);
    std::u16string entry;
    while (guardStep([&] { entry = listing.next(); }) && !entry.empty()) {
        guardStep([&] {
            const std::u16string path = folder + entry;
            if (isShortcut(entry)) {
                offerShortcut(listing, path, entry, collector);
            } else if (isPlainSubfolder(path, entry)) {
                folders.push_back(path + u'\\');
            }
        });
    }
}

}  // namespace

void walkFavoritesFolder(std::u16string_view startFolder, CandidateCollector& collector) {
    std::vector<std::u16string> folders;
    guardStep([&] { folders.emplace_back(startFolder); });
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingMsieDir) + folders.front()); });
    subDebugTimed(LOG_BEGIN, msg::kStartDirectoryReading);
    // The list grows at its end while it is walked, so index it rather than iterate it.
    for (size_t cursor = 0; cursor < folders.size(); ++cursor) {
        // A copy, since listing the folder appends to the list that holds it.
        guardStep([&] { listFolder(std::u16string(folders[cursor]), folders, collector); });
    }
    subDebugTimed(LOG_END, msg::kDirectoryReadingDone);
}

void visitFavorites(CandidateCollector& collector) {
    if (modMain.DoMSIE == OPT_YES) {
        walkFavoritesFolder(modMain.MSIEMain, collector);
    }
    if (modMain.DoMSIEEx == OPT_YES) {
        walkFavoritesFolder(modMain.MSIEAlt, collector);
    }
}

}  // namespace wendrel
