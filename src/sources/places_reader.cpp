#include "sources/places_reader.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/native_path.h"
#include "settings/option_codes.h"
#include "sources/export_walk.h"
#include "sources/held_links.h"
#include "sources/sqlite_headers.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"
#include "sources/store_tries.h"

namespace wendrel {

namespace {

// The bookmarks a try found are held until its view is known to have held, then handed out.
PlacesRead readHeldInTries(std::u16string_view path, const StoreClock::time_point& deadline,
                           const BookmarkTests& tests, const FolderedLinkVisitor& visitor) {
    std::optional<HeldLinks> links;
    try {
        const PlacesRead read = readInTries(path, deadline, [&](const DatabaseSnapshot& view) {
            links.emplace();
            return readSnapshot(view, deadline, *links, tests);
        });
        if (read == PlacesRead::Whole) {
            links->handTo(visitor);
        }
        return read;
    } catch (const std::bad_alloc&) {
        return PlacesRead::OutOfMemory;
    }
}

}  // namespace

PlacesRead readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                          const std::function<void()>& scanBegins, const BookmarkTests& tests,
                          const StoreReading& reading) {
    return readPlacesFileInFolders(
        path,
        [&](std::string_view title, std::string_view address, size_t, std::string_view) {
            visitor(title, address);
        },
        scanBegins, tests, reading);
}

PlacesRead readPlacesFileInFolders(std::u16string_view path, const FolderedLinkVisitor& visitor,
                                   const std::function<void()>& scanBegins,
                                   const BookmarkTests& tests, const StoreReading& reading) {
    if (!platform::nativePath(path)) {
        return PlacesRead::CannotOpen;
    }
    BusyVerdicts* const verdicts = reading.busyVerdicts;
    const BusyVerdicts::Files before =
        verdicts ? BusyVerdicts::filesOf(path) : BusyVerdicts::Files{};
    if (verdicts && verdicts->stillBusy(path, before)) {
        return PlacesRead::Busy;
    }
    if (scanBegins) {
        scanBegins();
    }
    const PlacesRead read =
        readHeldInTries(path, StoreClock::now() + reading.budget, tests, visitor);
    if (verdicts) {
        verdicts->note(path, before, read == PlacesRead::Busy);
    }
    return read;
}

std::u16string_view whyNotRead(PlacesRead read) {
    switch (read) {
        case PlacesRead::Whole:
            return {};
        case PlacesRead::CannotOpen:
            return msg::kStoreCannotBeOpened;
        case PlacesRead::Damaged:
            return msg::kStoreDamaged;
        case PlacesRead::Foreign:
            return msg::kStoreForeign;
        case PlacesRead::Busy:
            return msg::kStoreBusy;
        case PlacesRead::BeyondBounds:
            return msg::kStoreBeyondBounds;
        case PlacesRead::OutOfMemory:
            return msg::kStoreOutOfMemory;
    }
    return {};
}

namespace {

// Where the search is by name, a bookmark whose title does not match is left before its address
// is looked up; otherwise every bookmark's address is needed. Where a word may be in the folder
// instead, the title needs only the words its folder does not hold.
TitleTest titleDecides(const CandidateCollector& collector) {
    if (collector.searchMode() != OPT_BY_NAME) {
        return {};
    }
    return [&collector](std::string_view title, const FolderWords& folder) {
        return platform::isAscii(title)
                   ? collector.matchesEncodedInFolder(title, {}, folder.words)
                   : collector.matchesInFolder(platform::fromUtf8(title), {}, folder.words);
    };
}

// Otherwise the address decides with the title, by the same match test the bookmark meets when
// it is offered: one that cannot match is never held.
LinkTest linkDecides(const CandidateCollector& collector) {
    if (collector.searchMode() == OPT_BY_NAME) {
        return {};
    }
    return
        [&collector](std::string_view title, std::string_view address, const FolderWords& folder) {
            return platform::isAscii(title) && platform::isAscii(address)
                       ? collector.matchesEncodedInFolder(title, address, folder.words)
                       : collector.matchesInFolder(platform::fromUtf8(title),
                                                   platform::fromUtf8(address), folder.words);
        };
}

// Where a word may be in the folder, each folder's path tells which words it holds, and whether
// its bookmarks are left out, before the bookmarks are scanned.
FolderTest folderDecides(const CandidateCollector& collector) {
    if (!collector.searchesFolders()) {
        return {};
    }
    return [&collector](std::string_view path) -> std::optional<FolderWords> {
        const std::u16string folder = platform::fromUtf8(path);
        const std::optional<uint64_t> words = collector.wordsHeldBy(folder);
        if (!words) {
            return std::nullopt;
        }
        return FolderWords{collector.leavesOut(folder), *words};
    };
}

// The places of a read's folders, each made when its first bookmark is offered.
class HeldPlaces {
  public:
    explicit HeldPlaces(CandidateCollector& collector) : m_collector(collector) {}

    const BookmarkPlace* of(size_t folder, std::string_view path) {
        if (folder == kNoFolder || path.empty()) {
            return nullptr;
        }
        if (folder >= m_places.size()) {
            m_places.resize(folder + 1, nullptr);
        }
        if (m_places[folder] == nullptr) {
            m_places[folder] = m_collector.place(platform::fromUtf8(path), nullptr);
        }
        return m_places[folder];
    }

  private:
    CandidateCollector& m_collector;
    std::vector<const BookmarkPlace*> m_places;  // by the folder's number; null, not made yet
};

}  // namespace

void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector, const StoreReading& reading) {
    const CandidateCollector::Mark mark = collector.mark();
    PlacesRead read = PlacesRead::CannotOpen;
    // The line waits until the whole store has been read, but its stamp tells when the scan
    // began.
    std::u16string parsingStamp;
    HeldPlaces places(collector);
    guardStep([&] {
        read = readPlacesFileInFolders(
            path,
            [&](std::string_view title, std::string_view address, size_t folder,
                std::string_view folderPath) {
                offerStoreLink(title, address, collector, places.of(folder, folderPath));
            },
            [&] {
                if (debugLogOn()) {
                    parsingStamp = clockStamp();
                }
            },
            {titleDecides(collector), linkDecides(collector), folderDecides(collector)}, reading);
    });
    if (read == PlacesRead::Whole) {
        guardStep([&] { subDebug(LOG_BEGIN, std::u16string(parsingLine) + parsingStamp); });
        return;
    }
    collector.rollBack(mark);
    guardStep([&] {
        subDebug(LOG_INFO, std::u16string(msg::kStoreNotRead) + std::u16string(path) +
                               std::u16string(whyNotRead(read)));
    });
}

bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor) {
    const StoreClock::time_point deadline = StoreClock::now() + kStoreReadBudget;
    const StoreBytes walBytes(wal);
    WalIndex index;
    try {
        if (indexWal(walBytes, index) != WalScan::Indexed) {
            return false;
        }
        HeldLinks links;
        DatabaseHeader header{};
        const StoreBytes databaseBytes(database);
        const uint32_t pageSize =
            databaseBytes.readExactly(0, header.data(), header.size()) ? pageSizeOf(header) : 0;
        if (readSnapshot({databaseBytes, &index, walBytes, nullptr, pageSize}, deadline, links) !=
            PlacesRead::Whole) {
            return false;
        }
        links.handTo(visitor);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace wendrel
