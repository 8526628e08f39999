#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "bookmarks/bookmark.h"
#include "bookmarks/candidate_collector.h"
#include "search/store_lines.h"
#include "search/tree_cache.h"
#include "sources/store_state.h"

namespace wendrel {

class KeptStore;

// The program's stores kept between searches: each store's bookmarks after a whole read, used
// again while the store has not changed (store_state.h tells, without reading it), so that a
// search reads again only the stores that changed. A store not kept is read for its matches
// alone, as afresh, while a thread of the cache's own reads it whole to keep it. A store not
// searched for a while is let go. Safe to share between the threads of every search.
class StoreCache {
  public:
    // How long a store no search visited stays kept.
    static constexpr std::chrono::milliseconds kKeptFor = std::chrono::minutes(10);

    // A whole read of the store into the collector, with its first and last log line, as the
    // slot reads it afresh. It may run on the cache's thread after offer has returned, so it
    // holds what it reads by value.
    using Read = std::function<void(CandidateCollector& collector)>;

    explicit StoreCache(std::chrono::milliseconds keptFor = kKeptFor,
                        TreeCache::Watching trees = TreeCache::Watching::Folders);
    ~StoreCache();
    StoreCache(const StoreCache&) = delete;
    StoreCache& operator=(const StoreCache&) = delete;

    // Offers the collector what reading the store at the path afresh would offer, and writes the
    // lines the read would write: from the kept bookmarks while the store is unchanged, else by
    // reading it, then asking for the whole read that keeps it. The slot's words and the source
    // tell one use of a file from another.
    void offer(std::u16string_view path, const StoreLines& words, const BookmarkSource* source,
               CandidateCollector& collector, const Read& read);

    // Waits at most for the bound until no whole read is asked for or running; false when one
    // still is. For benchmarks and tests, which search the kept stores next.
    bool wholeReadsDoneWithin(std::chrono::milliseconds bound);

    // One pass of the Favorites step from the start folder, its tree kept as the stores are: a
    // tree not kept is walked afresh, and walked whole to keep it on the cache's thread.
    void offerTree(std::u16string_view startFolder, CandidateCollector& collector,
                   KeptTreesAtHand& atHand);
    // Takes the Favorites trees' watch events as lost, so that each is walked again.
    void loseTreeEvents() { m_trees.loseEvents(); }

    // How many stores are kept (Favorites trees among them), the memory they take and the size
    // of their fields' text.
    struct Held {
        size_t stores = 0;
        size_t bytes = 0;
        size_t textBytes = 0;
    };
    Held held() const;

  private:
    using Clock = std::chrono::steady_clock;
    using Key = std::tuple<std::u16string, std::u16string_view, const BookmarkSource*>;
    struct Entry {
        StoreState state;
        std::shared_ptr<const KeptStore> store;
        Clock::time_point lastUsed;
    };

    // A store's whole read, or the walk that keeps a Favorites tree.
    struct WholeRead {
        Key key;
        StoreLines words;
        Read read;
        std::function<void()> keepTree;
    };
    // At most this many whole reads run at once, each of another store.
    static size_t mostReaders();

    std::shared_ptr<const KeptStore> keptFor(const Key& key, std::u16string_view path);
    void askWholeRead(const Key& key, std::u16string_view path, const StoreLines& words,
                      const Read& read);
    void askTreeKept(std::u16string_view startFolder, bool addresses);
    void ask(WholeRead asked);
    void startReader();
    void readWhole();
    void readAndSettle(const WholeRead& asked, std::unique_lock<std::mutex>& lock);
    void settle(const Key& key, const std::optional<StoreState>& state,
                std::shared_ptr<const KeptStore> kept);
    void letGoUnused(Clock::time_point now);
    void sweep();

    const std::chrono::milliseconds m_keptFor;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ending = false;
    bool m_sweeping = false;
    std::map<Key, Entry> m_entries;
    TreeCache m_trees;
    std::thread m_sweeper;
    // The whole reads asked for and not begun, the stores asked for or being read, and the
    // state each store was in when its whole read could not keep it, so that it is not read
    // whole again until it changes.
    std::condition_variable m_work;
    std::condition_variable m_readsDone;
    std::deque<WholeRead> m_asked;
    std::set<Key> m_reading;
    std::map<Key, StoreState> m_notKept;
    std::vector<std::thread> m_readers;
    size_t m_idleReaders = 0;
};

}  // namespace wendrel
