#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/candidate_collector.h"
#include "platform/folder_watch.h"

namespace wendrel {

class KeptTree;
class KeptTreesAtHand;
class TreeAddresses;

// The Favorites trees kept between searches, one a start folder: each used again while a watch
// on its folders has seen no change, or, where no watch could be set, while its folders' and
// shortcut files' identities, sizes and times are those it was walked with. A tree not kept (or
// changed) is walked afresh by the search, and kept by a walk of its own that the owner runs
// off the search's thread; one not searched for a while is let go, its watch closed. Safe to
// share between the threads of every search.
class TreeCache {
  public:
    using Clock = std::chrono::steady_clock;

    // Whether trees are told unchanged by a watch on their folders where one can be set, or
    // always by their folders' and files' stamps (as where none can).
    enum class Watching { Folders, StampsAlone };

    explicit TreeCache(Watching watching = Watching::Folders);
    ~TreeCache();
    TreeCache(const TreeCache&) = delete;
    TreeCache& operator=(const TreeCache&) = delete;

    // One pass of the Favorites step from the start folder: offers the collector what walking
    // it afresh would offer, with the pass's three log lines, from the kept tree (its addresses
    // then at hand for the search) or by walking it afresh. False when it walked afresh: the
    // tree is then for keep to keep.
    [[nodiscard]] bool offer(std::u16string_view startFolder, CandidateCollector& collector,
                             KeptTreesAtHand& atHand);
    // Walks the tree whole and keeps it, a watch set on each folder before it is listed, or
    // reads the addresses of the tree kept by name when they are asked for.
    void keep(std::u16string_view startFolder, bool addresses);

    struct Held {
        size_t trees = 0;
        size_t bytes = 0;
        size_t textBytes = 0;
    };
    Held held() const;
    bool empty() const;
    // When the tree searched longest ago was searched; none while nothing is kept.
    std::optional<Clock::time_point> oldestUse() const;
    // Lets go of every tree not searched since keptFor before now.
    void letGoUnused(Clock::time_point now, Clock::duration keptFor);
    // Takes every watch's events as lost, as an overflow does, so that each tree is walked
    // again at its next search.
    void loseEvents();

  private:
    struct Entry;

    std::shared_ptr<const KeptTree> keptFor(const std::u16string& startFolder, bool addresses);
    std::shared_ptr<const KeptTree> walkAndKeep(const std::u16string& startFolder, bool addresses);
    std::shared_ptr<const KeptTree> withAddresses(const std::u16string& startFolder,
                                                  std::shared_ptr<const KeptTree> tree);
    std::shared_ptr<const TreeAddresses> addressesOf(
        const std::u16string& startFolder, const std::shared_ptr<const KeptTree>& tree) const;

    const Watching m_watching;
    mutable std::mutex m_mutex;
    std::map<std::u16string, std::unique_ptr<Entry>> m_entries;
    // Trees seen changed, let go by the next keeping walk: closing a watch takes the kernel a
    // while, which no search should wait for.
    std::vector<std::unique_ptr<Entry>> m_changed;
};

}  // namespace wendrel
