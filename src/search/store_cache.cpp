#include "search/store_cache.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "platform/processors.h"
#include "search/kept_store.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

// What tells a tree's keeping walk from a store's whole read of the same path.
constexpr std::u16string_view kTreeWalk = u"Favorites tree";

// Every bookmark of the store, read through a log of its own so that none of its lines reaches
// a search: kept only when the read went through, met no bound and wrote a whole read's lines.
std::shared_ptr<const KeptStore> readToKeep(std::u16string_view path, const StoreLines& words,
                                            const StoreCache::Read& read) {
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
    if (!readThrough || stoppedAtABound(lines) || !wholeReadLines(lines, words, path)) {
        return nullptr;
    }
    std::optional<KeptStore> store = KeptStore::of(every);
    return store ? std::make_shared<const KeptStore>(std::move(*store)) : nullptr;
}

}  // namespace

StoreCache::StoreCache(std::chrono::milliseconds keptFor, TreeCache::Watching trees)
    : m_keptFor(keptFor), m_trees(trees) {
    try {
        m_sweeper = std::thread([this] { sweep(); });
        m_sweeping = true;
    } catch (const std::system_error&) {
        // Without the thread, each search lets go of the stores unused for long.
    }
}

// A whole read still running ends within its store's bounds; those not begun are dropped.
StoreCache::~StoreCache() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    m_work.notify_all();
    if (m_sweeper.joinable()) {
        m_sweeper.join();
    }
    for (std::thread& reader : m_readers) {
        reader.join();
    }
}

size_t StoreCache::mostReaders() {
    return std::clamp<size_t>(platform::usableProcessors() / 2, 1, 4);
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

bool StoreCache::wholeReadsDoneWithin(std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    return m_readsDone.wait_for(lock, bound, [&] { return m_reading.empty(); });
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
    read(collector);
    guardStep([&] { askWholeRead(key, path, words, read); });
}

void StoreCache::offerTree(std::u16string_view startFolder, CandidateCollector& collector,
                           KeptTreesAtHand& atHand) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_sweeping) {
            letGoUnused(Clock::now());
        }
    }
    if (!m_trees.offer(startFolder, collector, atHand)) {
        const int16_t mode = collector.searchMode();
        guardStep([&] { askTreeKept(startFolder, searchesAddresses(mode)); });
    }
}

// Asks for the tree to be walked whole and kept, unless its keeping walk is asked for or running.
void StoreCache::askTreeKept(std::u16string_view startFolder, bool addresses) {
    const std::u16string start(startFolder);
    Key key{start, kTreeWalk, nullptr};
    const std::lock_guard lock(m_mutex);
    if (!m_ending && !m_reading.contains(key)) {
        ask({std::move(key), {}, {}, [this, start, addresses] { m_trees.keep(start, addresses); }});
    }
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
    std::shared_ptr<const KeptStore> changed;  // let go once the lock is
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return nullptr;
    }
    if (!now || *now != found->second.state) {
        changed = std::move(found->second.store);
        m_entries.erase(found);
        return nullptr;
    }
    found->second.lastUsed = Clock::now();
    return found->second.store;
}

// Asks for the store to be read whole and kept, unless it is being read, or it has not changed
// since a whole read could not keep it, or it has no state to tell a change by.
void StoreCache::askWholeRead(const Key& key, std::u16string_view path, const StoreLines& words,
                              const Read& read) {
    std::optional<StoreState> state;
    guardStep([&] { state = storeStateOf(path); });
    if (!state) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        const auto notKept = m_notKept.find(key);
        if (m_ending || m_reading.contains(key) ||
            (notKept != m_notKept.end() && notKept->second == *state)) {
            return;
        }
        ask({key, words, read, {}});
    }
}

// Called with the lock held.
void StoreCache::ask(WholeRead asked) {
    m_reading.insert(asked.key);
    m_asked.push_back(std::move(asked));
    if (m_idleReaders == 0 && m_readers.size() < mostReaders()) {
        startReader();
    }
    m_work.notify_one();
}

// Called with the lock held. Without any thread to read on, nothing is read whole.
void StoreCache::startReader() {
    try {
        m_readers.emplace_back([this] { readWhole(); });
    } catch (...) {
        if (m_readers.empty()) {
            m_reading.erase(m_asked.back().key);
            m_asked.pop_back();
            m_readsDone.notify_all();
        }
    }
}

// A reader thread: takes the whole reads and keeping walks asked for, one at a time, until the
// cache ends.
void StoreCache::readWhole() {
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idleReaders;
        m_work.wait(lock, [&] { return m_ending || !m_asked.empty(); });
        --m_idleReaders;
        if (m_ending) {
            return;
        }
        const WholeRead asked = std::move(m_asked.front());
        m_asked.pop_front();
        if (asked.keepTree) {
            lock.unlock();
            guardStep(asked.keepTree);
            lock.lock();
            m_reading.erase(asked.key);
            m_wake.notify_all();  // the sweeper sees the tree kept now
        } else {
            readAndSettle(asked, lock);
        }
        m_readsDone.notify_all();
    }
}

// Called with the lock held, which it lets go during the read. The state is taken before the
// read begins, and a store that changed during it is not kept.
void StoreCache::readAndSettle(const WholeRead& asked, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const std::u16string_view path = std::get<0>(asked.key);
    std::optional<StoreState> state;
    std::shared_ptr<const KeptStore> kept;
    guardStep([&] {
        state = storeStateOf(path);
        if (state) {
            kept = readToKeep(path, asked.words, asked.read);
            if (storeStateLike(*state, path) != state) {
                state.reset();
                kept.reset();
            }
        }
    });
    lock.lock();
    m_reading.erase(asked.key);
    guardStep([&] { settle(asked.key, state, std::move(kept)); });
}

// Called with the lock held: keeps what the whole read gave, or notes the state it could not
// keep the store in; a store that changed meanwhile is neither.
void StoreCache::settle(const Key& key, const std::optional<StoreState>& state,
                        std::shared_ptr<const KeptStore> kept) {
    if (kept) {
        m_notKept.erase(key);
        m_entries.insert_or_assign(key, Entry{*state, std::move(kept), Clock::now()});
        m_wake.notify_all();
    } else if (state) {
        m_notKept.insert_or_assign(key, *state);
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
