#include "search/browsers_step.h"

#include <array>
#include <utility>
#include <vector>

#include "bookmarks/joined_threads.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/file_identity.h"
#include "platform/processors.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/browser_profile.h"
#include "sources/store_format.h"
#include "sources/store_source.h"

namespace wendrel {

namespace {

// One store of the step and what reading it gave: its candidates and its log lines.
struct StoreVisit {
    const ProfileStore* store = nullptr;
    const BookmarkSource* source = nullptr;
    BookmarkList found{};
    std::vector<std::u16string> lines{};
};

bool switchedOff(const StoreSwitches& switches, const std::u16string& path) {
    const auto found = switches.find(path);
    return found != switches.end() && !found->second;
}

// The Netscape and Opera locations the search reads.
std::vector<std::u16string_view> locationsInUse(const SearchSettings& settings) {
    const std::array<std::pair<int16_t, const std::u16string*>, 4> slots = {{
        {settings.DoNetscape, &settings.NetscapeMain},
        {settings.DoNetscapeEx, &settings.NetscapeAlt},
        {settings.DoOpera, &settings.OperaMain},
        {settings.DoOperaEx, &settings.OperaAlt},
    }};
    std::vector<std::u16string_view> inUse;
    for (const auto& [flag, location] : slots) {
        if (flag == OPT_YES && !location->empty()) {
            inUse.push_back(*location);
        }
    }
    return inUse;
}

bool namedByLocation(const std::u16string& path, const std::vector<std::u16string_view>& inUse) {
    for (const std::u16string_view location : inUse) {
        if (platform::sameFile(path, location)) {
            return true;
        }
    }
    return false;
}

// The stores the step visits, in the fixed order of the profiles found.
std::vector<StoreVisit> storesToVisit(const SearchSettings& settings,
                                      const FoundProfiles& profiles) {
    const std::vector<std::u16string_view> inUse = locationsInUse(settings);
    std::vector<StoreVisit> visits;
    for (const ProfileStore& store : profiles.stores) {
        if (switchedOff(settings.BrowserSwitches, store.path) ||
            namedByLocation(store.path, inUse)) {
            continue;
        }
        visits.push_back({&store, sourceOfStore(profiles, store)});
    }
    return visits;
}

// One read of a store with its first and last line, as the Netscape slot reads a file.
void readWholeStore(const std::u16string& path, const BookmarkSource* source,
                    CandidateCollector& collector) {
    guardStep([&] { collector.placeAdds(collector.place(u"", source)); });
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingNetscapeFile) + path); });
    const CandidateCollector::Mark start = collector.mark();
    if (!guardStep([&] { readBrowserStore(path, StoreSlot::Netscape, collector); })) {
        collector.rollBack(start);
    }
    guardStep([] { subDebugTimed(LOG_END, msg::kNetscapeFileParsed); });
}

// Reads one store into its own list with lines of its own, as the Netscape slot reads a file;
// through the kept stores when the search has them.
void readStore(StoreVisit& visit, const CandidateCollector& search, StoreCache* kept, bool logOn) {
    DebugLog log(logOn, DebugLog::Delivery::Held);
    const CurrentLog current(log);
    const ProfileStore& store = *visit.store;
    if (!store.readable()) {
        guardStep([&] {
            subDebug(LOG_INFO, std::u16string(msg::kStoreNotRead) + store.path +
                                   std::u16string(store.whyNotRead));
        });
    } else {
        CandidateCollector collector(search, visit.found);
        const StoreCache::Read read = [path = store.path,
                                       source = visit.source](CandidateCollector& into) {
            readWholeStore(path, source, into);
        };
        if (kept) {
            kept->offer(store.path, netscapeLines(), visit.source, collector, read);
        } else {
            read(collector);
        }
        collector.finish();
    }
    visit.lines = log.takeLines();
}

// Reads the stores side by side, at most one thread a processor.
void readStores(std::vector<StoreVisit>& visits, const CandidateCollector& search,
                StoreCache* kept) {
    const bool logOn = debugLogOn();
    runJoinedOn(visits.size(), platform::usableProcessors(), [&](size_t at) {
        // A store that fails costs only itself, and leaves no spare slot behind.
        if (!guardStep([&] { readStore(visits[at], search, kept, logOn); })) {
            visits[at].found.clear();
        }
    });
}

}  // namespace

void visitBrowsers(const SearchSettings& settings, CandidateCollector& collector) {
    if (settings.DoBrowsers != OPT_YES || !settings.Profiles || settings.Profiles->stores.empty()) {
        return;
    }
    std::vector<StoreVisit> visits = storesToVisit(settings, *settings.Profiles);
    readStores(visits, collector, settings.Stores.get());
    for (const StoreVisit& visit : visits) {
        guardStep([&] { subDebugHeld(visit.lines); });
        guardStep([&] { collector.addFrom(visit.found, 0, visit.found.size()); });
    }
}

}  // namespace wendrel
