#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "bookmarks/bookmark.h"
#include "bookmarks/candidate_collector.h"
#include "search/store_lines.h"
#include "search/tree_cache.h"
#include "sources/store_state.h"

namespace wendrel {

class KeptStore;

// The program's stores kept between searches: each store's bookmarks after a whole read, used
// again while the store has not changed (store_state.h tells, without reading it), so that a
// search reads again only the stores that changed. A store not searched for a while is let go.
// Safe to share between the threads of every search.
class StoreCache {
  public:
    // How long a store no search visited stays kept.
    static constexpr std::chrono::milliseconds kKeptFor = std::chrono::minutes(10);

    // A whole read of the store into the collector, with its first and last log line, as the
    // slot reads it afresh.
    using Read = std::function<void(CandidateCollector& collector)>;

    explicit StoreCache(std::chrono::milliseconds keptFor = kKeptFor,
                        TreeCache::Watching trees = TreeCache::Watching::Folders);
    ~StoreCache();
    StoreCache(const StoreCache&) = delete;
    StoreCache& operator=(const StoreCache&) = delete;

    // Offers the collector what reading the store at the path afresh would offer, and writes the
    // lines the read would write: from the kept bookmarks while the store is unchanged, else by
    // reading it whole, kept for the next search when the read was. The slot's words and the
    // source tell one use of a file from another.
    void offer(std::u16string_view path, const StoreLines& words, const BookmarkSource* source,
               CandidateCollector& collector, const Read& read);

    // One pass of the Favorites step from the start folder, its tree kept as the stores are.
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

    std::shared_ptr<const KeptStore> keptFor(const Key& key, std::u16string_view path);
    void keep(Key key, StoreState state, std::shared_ptr<const KeptStore> store);
    void readAndKeep(const Key& key, std::u16string_view path, const StoreLines& words,
                     const StoreState& state, CandidateCollector& collector, const Read& read);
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
};

}  // namespace wendrel
