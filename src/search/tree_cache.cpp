#include "search/tree_cache.h"

#include <stdexcept>
#include <utility>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/file_identity.h"
#include "search/kept_tree.h"
#include "search/tree_addresses.h"
#include "search/tree_stamps.h"
#include "settings/option_codes.h"
#include "sources/favorites_walk.h"

namespace wendrel {

namespace {

// A path the walk lists as a folder's contents; any other names only itself, which no watch on
// a folder's contents covers.
bool namesFolderContents(std::u16string_view path) {
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

}  // namespace

struct TreeCache::Entry {
    std::shared_ptr<const KeptTree> tree;
    std::shared_ptr<platform::FolderWatch> watch;  // none: the stamps tell
    std::shared_ptr<const TreeStamps> stamps;
    std::shared_ptr<const TreeAddresses> addresses;
    uint64_t top = 0;  // the start folder's stamp: a tree replaced whole, or moved away
    Clock::time_point lastUsed;
};

TreeCache::TreeCache(Watching watching) : m_watching(watching) {}
TreeCache::~TreeCache() = default;

bool TreeCache::offer(std::u16string_view startFolder, CandidateCollector& collector,
                      KeptTreesAtHand& atHand) {
    const std::u16string start(startFolder);
    const int16_t mode = collector.searchMode();
    std::shared_ptr<const KeptTree> tree;
    guardStep([&] { tree = keptFor(start, searchesAddresses(mode)); });
    if (!tree) {
        walkFavoritesFolder(startFolder, collector, ReadAheadShape::forThisMachine());
        return false;
    }
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingMsieDir) + start); });
    subDebugTimed(LOG_BEGIN, msg::kStartDirectoryReading);
    guardStep([&] { tree->offerMatches(collector); });
    subDebugTimed(LOG_END, msg::kDirectoryReadingDone);
    guardStep([&] {
        if (std::shared_ptr<const TreeAddresses> addressesHeld = addressesOf(start, tree)) {
            atHand.add(std::move(addressesHeld));
        }
    });
    return true;
}

void TreeCache::keep(std::u16string_view startFolder, bool addresses) {
    std::vector<std::unique_ptr<Entry>> changed;
    {
        const std::lock_guard lock(m_mutex);
        changed.swap(m_changed);
    }
    changed.clear();
    const std::u16string start(startFolder);
    std::shared_ptr<const KeptTree> tree = keptFor(start, false);
    if (!tree) {
        tree = walkAndKeep(start, addresses);
    }
    if (tree && addresses && !tree->holdsAddresses()) {
        withAddresses(start, tree);
    }
}

// The addresses kept with the tree, while it is the one kept for the start folder.
std::shared_ptr<const TreeAddresses> TreeCache::addressesOf(
    const std::u16string& startFolder, const std::shared_ptr<const KeptTree>& tree) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(startFolder);
    return found != m_entries.end() && found->second->tree == tree ? found->second->addresses
                                                                   : nullptr;
}

// The kept tree while nothing in it changed, and it holds the addresses when they are asked for;
// it counts as searched now. A changed one is let go; one kept anew while it was looked at is
// looked at in its turn, as its walk may have listed a folder before the change.
std::shared_ptr<const KeptTree> TreeCache::keptFor(const std::u16string& startFolder,
                                                   bool addresses) {
    constexpr int kMostLooks = 3;
    for (int look = 0; look < kMostLooks; ++look) {
        std::shared_ptr<const KeptTree> tree;
        std::shared_ptr<const TreeStamps> stamps;
        std::shared_ptr<platform::FolderWatch> watch;
        uint64_t top = 0;
        {
            const std::lock_guard lock(m_mutex);
            const auto found = m_entries.find(startFolder);
            if (found == m_entries.end()) {
                return nullptr;
            }
            Entry& entry = *found->second;
            tree = entry.tree;
            stamps = entry.stamps;
            watch = entry.watch;
            top = entry.top;
        }
        const bool changed = (watch && watch->changed()) || stampOf(startFolder) != top ||
                             (stamps && !stamps->holdFor(*tree));
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(startFolder);
        if (found == m_entries.end()) {
            return nullptr;
        }
        Entry& entry = *found->second;
        if (entry.watch != watch || entry.stamps != stamps) {
            continue;
        }
        if (changed) {
            m_changed.push_back(std::move(found->second));
            m_entries.erase(found);
            return nullptr;
        }
        // Its addresses may have been read meanwhile, under the same watch and stamps.
        tree = entry.tree;
        entry.lastUsed = Clock::now();
        return !addresses || tree->holdsAddresses() ? tree : nullptr;
    }
    return nullptr;
}

// Walks the tree by name, opening no shortcut file, with a watch set on each folder before it is
// listed (or its stamp taken), so that whatever changes from then on is seen.
std::shared_ptr<const KeptTree> TreeCache::walkAndKeep(const std::u16string& startFolder,
                                                       bool addresses) {
    // The addresses are read as the walk goes where a watch, set before, sees what changes
    // after; stamps must be taken before the files are read, so without a watch they wait.
    addresses = addresses && m_watching == Watching::Folders;
    auto entry = std::make_unique<Entry>();
    auto stamps = std::make_shared<TreeStamps>();
    if (m_watching == Watching::Folders) {
        entry->watch = std::make_shared<platform::FolderWatch>();
    }
    entry->top = stampOf(startFolder);
    bool watching = namesFolderContents(startFolder);
    bool whole = true;
    // A stamp taken once the folder above was listed must show the entry as that listing did.
    const auto stampAs = [&](std::u16string_view path, WalkedAs walked) {
        const std::optional<uint64_t> stamp = stampAsWalked(path, walked);
        whole = whole && stamp;
        return stamp.value_or(0);
    };
    const FolderListed beforeListing = [&](std::u16string_view folder) {
        try {
            stamps->folders.emplace_back(folder, folder == startFolder
                                                     ? stampOf(folder)
                                                     : stampAs(folder, WalkedAs::Subfolder));
            watching = watching && entry->watch && entry->watch->add(folder);
        } catch (const std::exception&) {
            whole = false;
        }
    };
    const EntryPassedOver passedOver = [&](std::u16string_view path) {
        try {
            stamps->folders.emplace_back(path, stampAs(path, WalkedAs::PassedOver));
        } catch (const std::exception&) {
            whole = false;
        }
    };
    BookmarkList every;
    {
        DebugLog quiet(false);
        const CurrentLog current(quiet);
        CandidateCollector all(
            CandidateCollector::EveryBookmark{addresses ? OPT_BY_BOTH : OPT_BY_NAME}, every);
        walkFavoritesFolder(startFolder, all,
                            addresses ? ReadAheadShape::forThisMachine() : ReadAheadShape{},
                            beforeListing, passedOver);
        all.finish();
    }
    std::optional<KeptTree> made = KeptTree::of(startFolder, every, addresses && watching);
    every.clear();
    if (!made || !whole) {
        return nullptr;
    }
    if (watching) {
        stamps.reset();
    } else {
        entry->watch.reset();
        stamps->files.reserve(made->size());
        for (size_t i = 0; i < made->size() && whole; ++i) {
            stamps->files.push_back(stampAs(made->pathOf(i), WalkedAs::Shortcut));
        }
        if (!whole) {
            return nullptr;
        }
        stamps->folders.shrink_to_fit();
        entry->stamps = std::move(stamps);
    }
    entry->tree = std::make_shared<const KeptTree>(std::move(*made));
    entry->addresses =
        std::make_shared<const TreeAddresses>(entry->tree, entry->watch, entry->stamps);
    entry->lastUsed = Clock::now();
    std::shared_ptr<const KeptTree> tree = entry->tree;
    const std::lock_guard lock(m_mutex);
    m_entries.insert_or_assign(startFolder, std::move(entry));
    return tree;
}

// The tree with its addresses read, kept in its place unless it was walked again meanwhile. The
// watch and the stamps were set before the files were read, so a change since is seen.
std::shared_ptr<const KeptTree> TreeCache::withAddresses(const std::u16string& startFolder,
                                                         std::shared_ptr<const KeptTree> tree) {
    auto read = std::make_shared<const KeptTree>(tree->withAddresses());
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(startFolder);
    if (found != m_entries.end() && found->second->tree == tree) {
        Entry& entry = *found->second;
        entry.tree = read;
        entry.addresses = std::make_shared<const TreeAddresses>(read, entry.watch, entry.stamps);
    }
    return read;
}

TreeCache::Held TreeCache::held() const {
    const std::lock_guard lock(m_mutex);
    Held held;
    for (const auto& [start, entry] : m_entries) {
        ++held.trees;
        held.bytes += sizeof(Entry) + entry->tree->bytesHeld() +
                      (entry->stamps ? entry->stamps->bytesHeld() : 0) +
                      entry->addresses->bytesHeld();
        held.textBytes += entry->tree->textBytes() + entry->addresses->textBytes();
    }
    return held;
}

bool TreeCache::empty() const {
    const std::lock_guard lock(m_mutex);
    return m_entries.empty();
}

std::optional<TreeCache::Clock::time_point> TreeCache::oldestUse() const {
    const std::lock_guard lock(m_mutex);
    std::optional<Clock::time_point> oldest;
    for (const auto& [start, entry] : m_entries) {
        if (!oldest || entry->lastUsed < *oldest) {
            oldest = entry->lastUsed;
        }
    }
    return oldest;
}

void TreeCache::letGoUnused(Clock::time_point now, Clock::duration keptFor) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_entries,
                  [&](const auto& entry) { return now - entry.second->lastUsed >= keptFor; });
}

void TreeCache::loseEvents() {
    const std::lock_guard lock(m_mutex);
    for (const auto& [start, entry] : m_entries) {
        if (entry->watch) {
            entry->watch->loseEvents();
        }
    }
}

}  // namespace wendrel
