#include "search/store_cache.h"

#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "search/kept_store.h"

namespace wendrel {

StoreCache::StoreCache(std::chrono::milliseconds keptFor, TreeCache::Watching trees)
    : m_keptFor(keptFor), m_trees(trees) {
    try {
        m_sweeper = std::thread([this] { sweep(); });
        m_sweeping = true;
    } catch (const std::system_error&) {
        // Without the thread, each search lets go of the stores unused for long.
    }
}

StoreCache::~StoreCache() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_sweeper.joinable()) {
        m_sweeper.join();
    }
}

StoreCache::Held StoreCache::held() const {
    const std::lock_guard lock(m_mutex);
    Held held;
    for (const auto& [key, entry] : m_entries) {
        ++held.stores;
        held.bytes += entry.store->bytesHeld();
        held.textBytes += entry.store->textBytes();
    }
    const TreeCache::Held trees = m_trees.held();
    held.stores += trees.trees;
    held.bytes += trees.bytes;
    held.textBytes += trees.textBytes;
    return held;
}

void StoreCache::offer(std::u16string_view path, const StoreLines& words,
                       const BookmarkSource* source, CandidateCollector& collector,
                       const Read& read) {
    const Key key{std::u16string(path), words.reading, source};
    if (const std::shared_ptr<const KeptStore> kept = keptFor(key, path)) {
        guardStep([&] { writeWholeReadLines(words, path); });
        kept->offerMatches(collector);
        return;
    }
    std::optional<StoreState> state;
    guardStep([&] { state = storeStateOf(path); });
    if (!state) {
        read(collector);
        return;
    }
    readAndKeep(key, path, words, *state, collector, read);
}

void StoreCache::offerTree(std::u16string_view startFolder, CandidateCollector& collector,
                           KeptTreesAtHand& atHand) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_sweeping) {
            letGoUnused(Clock::now());
        }
    }
    m_trees.offer(startFolder, collector, atHand);
    // Taken once, so that a sweeper about to wait sees the tree kept now.
    { const std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
}

// The kept store while its state is the one it was read in; it counts as searched now.
std::shared_ptr<const KeptStore> StoreCache::keptFor(const Key& key, std::u16string_view path) {
    StoreState state;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_sweeping) {
            letGoUnused(Clock::now());
        }
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            return nullptr;
        }
        state = found->second.state;
    }
    std::optional<StoreState> now;
    guardStep([&] { now = storeStateLike(state, path); });
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return nullptr;
    }
    if (!now || *now != found->second.state) {
        m_entries.erase(found);
        return nullptr;
    }
    found->second.lastUsed = Clock::now();
    return found->second.store;
}

void StoreCache::keep(Key key, StoreState state, std::shared_ptr<const KeptStore> store) {
    {
        const std::lock_guard lock(m_mutex);
        m_entries.insert_or_assign(std::move(key),
                                   Entry{std::move(state), std::move(store), Clock::now()});
    }
    m_wake.notify_all();
}

// Reads every bookmark of the store, its lines held, then offers its matches as the read of
// them alone would. A read that stopped at a bound that every bookmark, not its matches, may
// have met is made again for the matches alone. The state was taken before the read began, so
// a change during it is seen by the next search.
void StoreCache::readAndKeep(const Key& key, std::u16string_view path, const StoreLines& words,
                             const StoreState& state, CandidateCollector& collector,
                             const Read& read) {
    BookmarkList every;
    std::vector<std::u16string> lines;
    bool readThrough = false;
    {
        DebugLog log(true, DebugLog::Delivery::Held);
        const CurrentLog current(log);
        CandidateCollector all(CandidateCollector::EveryBookmark{}, every);
        readThrough = guardStep([&] { read(all); });
        all.finish();
        lines = log.takeLines();
    }
    std::shared_ptr<const KeptStore> kept;
    if (readThrough && !stoppedAtABound(lines)) {
        guardStep([&] {
            if (std::optional<KeptStore> store = KeptStore::of(every)) {
                kept = std::make_shared<const KeptStore>(std::move(*store));
            }
        });
    }
    every.clear();
    if (!kept) {
        read(collector);
        return;
    }
    guardStep([&] { subDebugHeld(lines); });
    kept->offerMatches(collector);
    if (wholeReadLines(lines, words, path)) {
        guardStep([&] { keep(key, state, kept); });
    }
}

// Called with the lock held.
void StoreCache::letGoUnused(Clock::time_point now) {
    std::erase_if(m_entries,
                  [&](const auto& entry) { return now - entry.second.lastUsed >= m_keptFor; });
    m_trees.letGoUnused(now, m_keptFor);
}

void StoreCache::sweep() {
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        letGoUnused(Clock::now());
        const std::optional<Clock::time_point> oldestTree = m_trees.oldestUse();
        if (m_entries.empty() && !oldestTree) {
            m_wake.wait(lock);
            continue;
        }
        Clock::time_point oldest = oldestTree.value_or(Clock::time_point::max());
        for (const auto& [key, entry] : m_entries) {
            oldest = std::min(oldest, entry.lastUsed);
        }
        m_wake.wait_until(lock, oldest + m_keptFor);
    }
}

}  // namespace wendrel
