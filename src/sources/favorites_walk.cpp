#include "sources/favorites_walk.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/folder_listing.h"
#include "settings/option_codes.h"
#include "sources/shortcut_read_ahead.h"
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

// The match test and the add step for a shortcut whose address was read.
void offerWithAddress(std::u16string_view path, size_t nameStart, std::u16string address,
                      CandidateCollector& collector, const BookmarkPlace* place) {
    const std::u16string_view nameText = path.substr(nameStart, path.size() - nameStart - 4);
    if (collector.matches(nameText, address, place)) {
        collector.add(path, std::move(address), place);
    }
}

// A folder's path joined with an entry's name, with room for the separator of a subfolder: a
// deep tree's paths are long, and each is copied no more than once.
std::u16string joined(std::u16string_view folder, std::u16string_view entry) {
    std::u16string path;
    path.reserve(folder.size() + entry.size() + 1);
    path.append(folder).append(entry);
    return path;
}

void offerShortcut(const platform::FolderListing& listing, std::u16string_view folder,
                   std::u16string_view entry, CandidateCollector& collector,
                   const BookmarkPlace* place) {
    const int16_t mode = collector.searchMode();
    if (mode == OPT_BY_NAME) {
        // By name no file is opened: the address is read later, only where it is needed.
        if (collector.matches(entry.substr(0, entry.size() - 4), {}, place)) {
            collector.add(joined(folder, entry), std::nullopt, place);
        }
    } else if (searchesAddresses(mode)) {
        const std::u16string path = joined(folder, entry);
        offerWithAddress(path, folder.size(), shortcutURLOfEntry(listing, entry, path), collector,
                         place);
    }
}

// A folder waiting its turn on the folder list, held open where that was possible, so that
// listing it costs no lookup of its whole path, however deep it lies.
struct PendingFolder {
    std::u16string path;
    platform::HeldFolder held;
    std::u16string folder{};  // below the start folder, "/" between, as the bookmarks show it
};

// Most folders wait only briefly; a wide tree's list can be long, and the rest of it waits
// by path alone, so the walk never holds more folders open than this.
constexpr size_t kMostHeldFolders = 64;

// How the walk takes a listed entry that is no shortcut.
enum class Subfolder { None, Plain, PassedOver };

Subfolder subfolderKind(const platform::FolderListing& listing, const std::u16string& path,
                        std::u16string_view entry) {
    if (entry == u"." || entry == u"..") {
        return Subfolder::None;
    }
    const std::optional<uint32_t> attributes = listing.lastEntryAttributes(path);
    if (!attributes || !(*attributes & platform::kAttributeDirectory)) {
        return Subfolder::None;
    }
    if (*attributes == platform::kAttributeDirectory) {
        return Subfolder::Plain;
    }
    // A link becomes a folder, or one a link, only by a new name, which its folder's times tell.
    return (*attributes & platform::kAttributeReparsePoint) ? Subfolder::None
                                                            : Subfolder::PassedOver;
}

class FolderWalk {
  public:
    FolderWalk(CandidateCollector& collector, const ReadAheadShape& shape,
               const FolderListed& beforeListing, const EntryPassedOver& passedOver)
        : m_collector(collector), m_beforeListing(beforeListing), m_passedOver(passedOver) {
        // By address the files are read on helper threads where there are processors for them.
        if (shape.helpers > 0 && searchesAddresses(collector.searchMode())) {
            m_readAhead = std::make_unique<ShortcutReadAhead>(
                shape,
                [this](const std::u16string& path, size_t nameStart, std::u16string address) {
                    offerWithAddress(path, nameStart, std::move(address), m_collector,
                                     placeOfPath(std::u16string_view(path).substr(0, nameStart)));
                });
        }
    }

    std::vector<PendingFolder> folders;

    // Lists the folder at the cursor, appending its subfolders to the list.
    void listAt(size_t cursor) {
        // Moved out: the list grows while the folder is listed, and never looks back.
        const std::u16string folder = std::move(folders[cursor].path);
        const std::u16string shown = std::move(folders[cursor].folder);
        if (folders[cursor].held.holds()) {
            --m_held;
        }
        // A place for the folder's bookmarks, made once the first of them is offered.
        std::optional<const BookmarkPlace*> place;
        const auto placeHere = [&] {
            if (!place) {
                place = shown.empty() ? nullptr : m_collector.place(shown, nullptr);
            }
            return *place;
        };
        if (m_readAhead) {
            m_placeOfPath[folder] = placeHere();
        }
        if (m_beforeListing) {
            m_beforeListing(folder);
        }
        platform::FolderListing listing(folder, std::move(folders[cursor].held));
        std::vector<std::u16string> leftOut;
        if (m_passedOver) {
            listing.noteLeftOut(leftOut);
        }
        if (m_readAhead) {
            m_readAhead->enterFolder(listing);
        }
        std::u16string entry;
        while (guardStep([&] { entry = listing.next(); }) && !entry.empty()) {
            guardStep([&] {
                if (isShortcut(entry) && m_readAhead) {
                    m_readAhead->add(joined(folder, entry), folder.size(),
                                     listing.lastEntryIsPlainFile());
                } else if (isShortcut(entry)) {
                    offerShortcut(listing, folder, entry, m_collector, placeHere());
                } else {
                    takeSubfolder(listing, folder, shown, entry);
                }
            });
        }
        for (const std::u16string& name : leftOut) {
            guardStep([&] { m_passedOver(joined(folder, name)); });
        }
    }

    // Gives the shortcuts still being read to the match test, in the walk's order.
    void finish() {
        if (m_readAhead) {
            m_readAhead->finish();
        }
    }

  private:
    void takeSubfolder(const platform::FolderListing& listing, const std::u16string& folder,
                       const std::u16string& shown, std::u16string_view entry) {
        std::u16string path = joined(folder, entry);
        const Subfolder kind = subfolderKind(listing, path, entry);
        if (kind == Subfolder::PassedOver && m_passedOver) {
            m_passedOver(path);
        }
        if (kind != Subfolder::Plain) {
            return;
        }
        std::u16string below =
            shown.empty() ? std::u16string(entry) : shown + u'/' + std::u16string(entry);
        // A left-out folder is not walked: nothing below it would be shown.
        if (!m_collector.leavesOut(below)) {
            path += u'\\';
            append(listing, std::move(path), entry, std::move(below));
        }
    }

    void append(const platform::FolderListing& listing, std::u16string path,
                std::u16string_view entry, std::u16string folder) {
        platform::HeldFolder held;
        if (m_held < kMostHeldFolders) {
            held = listing.holdLastEntry(entry);
        }
        m_held += held.holds() ? 1 : 0;
        folders.push_back({std::move(path), std::move(held), std::move(folder)});
    }

    // The place of the folder at the path, for a shortcut whose address was read ahead.
    const BookmarkPlace* placeOfPath(std::u16string_view path) const {
        const auto found = m_placeOfPath.find(std::u16string(path));
        return found == m_placeOfPath.end() ? nullptr : found->second;
    }

    CandidateCollector& m_collector;
    const FolderListed& m_beforeListing;
    const EntryPassedOver& m_passedOver;
    std::unordered_map<std::u16string, const BookmarkPlace*> m_placeOfPath;
    std::unique_ptr<ShortcutReadAhead> m_readAhead;
    size_t m_held = 0;
};

}  // namespace

void walkFavoritesFolder(std::u16string_view startFolder, CandidateCollector& collector,
                         const ReadAheadShape& shape, const FolderListed& beforeListing,
                         const EntryPassedOver& passedOver) {
    std::optional<FolderWalk> walk;
    if (!guardStep([&] { walk.emplace(collector, shape, beforeListing, passedOver); })) {
        guardStep([&] { walk.emplace(collector, ReadAheadShape{}, beforeListing, passedOver); });
    }
    if (!walk) {
        return;
    }
    guardStep([&] { walk->folders.push_back({std::u16string(startFolder), {}}); });
    guardStep([&] {
        subDebug(LOG_INFO, std::u16string(msg::kReadingMsieDir) + std::u16string(startFolder));
    });
    subDebugTimed(LOG_BEGIN, msg::kStartDirectoryReading);
    // The list grows at its end while it is walked, so index it rather than iterate it.
    for (size_t cursor = 0; cursor < walk->folders.size(); ++cursor) {
        guardStep([&] { walk->listAt(cursor); });
    }
    guardStep([&] { walk->finish(); });
    subDebugTimed(LOG_END, msg::kDirectoryReadingDone);
}

void visitFavorites(const SearchSettings& settings, CandidateCollector& collector,
                    const ReadAheadShape& shape) {
    if (settings.DoMSIE == OPT_YES) {
        walkFavoritesFolder(settings.MSIEMain, collector, shape);
    }
    if (settings.DoMSIEEx == OPT_YES) {
        walkFavoritesFolder(settings.MSIEAlt, collector, shape);
    }
}

}  // namespace wendrel
