#include "search/tree_cache.h"

#include <stdexcept>
#include <utility>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/file_identity.h"
#include "search/kept_tree.h"
#include "sources/favorites_walk.h"

namespace wendrel {

namespace {

// One number for what fileIdentity tells, or for nothing there: a tree without a watch keeps
// this much a file rather than the whole identity.
uint64_t stampOf(const std::optional<platform::FileIdentity>& identity) {
    if (!identity) {
        return 0;
    }
    uint64_t stamp = 0x9e3779b97f4a7c15u;
    const auto mix = [&stamp](uint64_t value) {
        stamp ^= value + 0x9e3779b97f4a7c15u + (stamp << 6) + (stamp >> 2);
        stamp *= 0xff51afd7ed558ccdu;
    };
    mix(identity->device);
    mix(identity->index);
    mix(identity->size);
    mix(static_cast<uint64_t>(identity->modified));
    mix(static_cast<uint64_t>(identity->changed));
    mix(identity->isFolder ? 1 : 2);
    return stamp | 1;
}

uint64_t stampOf(std::u16string_view path) {
    return stampOf(platform::fileIdentity(path));
}

// A path the walk lists as a folder's contents; any other names only itself, which no watch on
// a folder's contents covers.
bool namesFolderContents(std::u16string_view path) {
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

}  // namespace

// Where no watch could be set: each folder's stamp, taken just before the walk listed it, and
// each shortcut file's, in the tree's order, taken before any of their addresses was read.
struct TreeStamps {
    std::vector<std::pair<std::u16string, uint64_t>> folders;
    std::vector<uint64_t> files;

    bool holdFor(const KeptTree& tree) const {
        for (const auto& [path, stamp] : folders) {
            if (stampOf(path) != stamp) {
                return false;
            }
        }
        for (size_t i = 0; i < files.size(); ++i) {
            if (stampOf(tree.pathOf(i)) != files[i]) {
                return false;
            }
        }
        return true;
    }

    size_t bytesHeld() const {
        size_t bytes = sizeof *this + folders.capacity() * sizeof folders[0] +
                       files.capacity() * sizeof(uint64_t);
        for (const auto& folder : folders) {
            bytes += folder.first.capacity() * sizeof(char16_t);
        }
        return bytes;
    }
};

struct TreeCache::Entry {
    std::shared_ptr<const KeptTree> tree;
    std::unique_ptr<platform::FolderWatch> watch;  // none: the stamps tell
    std::shared_ptr<const TreeStamps> stamps;
    uint64_t top = 0;  // the start folder's stamp: a tree replaced whole, or moved away
    Clock::time_point lastUsed;
};

TreeCache::TreeCache() = default;
TreeCache::~TreeCache() = default;

void TreeCache::offer(std::u16string_view startFolder, CandidateCollector& collector) {
    const std::u16string start(startFolder);
    const int16_t mode = collector.searchMode();
    const bool addresses = mode == OPT_BY_URL || mode == OPT_BY_BOTH;
    std::shared_ptr<const KeptTree> tree;
    guardStep([&] { tree = keptFor(start); });
    if (!tree) {
        guardStep([&] { tree = walkAndKeep(start); });
    }
    if (tree && addresses && !tree->holdsAddresses()) {
        const std::shared_ptr<const KeptTree> named = std::move(tree);
        guardStep([&] { tree = withAddresses(start, named); });
    }
    if (!tree) {
        walkFavoritesFolder(startFolder, collector, ReadAheadShape::forThisMachine());
        return;
    }
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingMsieDir) + start); });
    subDebugTimed(LOG_BEGIN, msg::kStartDirectoryReading);
    guardStep([&] { tree->offerMatches(collector); });
    subDebugTimed(LOG_END, msg::kDirectoryReadingDone);
}

// The kept tree while nothing in it changed; it counts as searched now. A changed one is let go.
std::shared_ptr<const KeptTree> TreeCache::keptFor(const std::u16string& startFolder) {
    std::shared_ptr<const KeptTree> tree;
    std::shared_ptr<const TreeStamps> stamps;
    uint64_t top = 0;
    bool changed = false;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(startFolder);
        if (found == m_entries.end()) {
            return nullptr;
        }
        Entry& entry = *found->second;
        tree = entry.tree;
        stamps = entry.stamps;
        top = entry.top;
        changed = entry.watch && entry.watch->changed();
    }
    changed = changed || stampOf(startFolder) != top || (stamps && !stamps->holdFor(*tree));
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(startFolder);
    if (found == m_entries.end()) {
        return nullptr;
    }
    if (found->second->tree != tree) {
        // Another search walked it again meanwhile, its watch set as it went: that one holds.
        found->second->lastUsed = Clock::now();
        return found->second->tree;
    }
    if (changed) {
        m_entries.erase(found);
        return nullptr;
    }
    found->second->lastUsed = Clock::now();
    return tree;
}

// Walks the tree by name, opening no shortcut file, with a watch set on each folder before it is
// listed (or its stamp taken), so that whatever changes from then on is seen.
std::shared_ptr<const KeptTree> TreeCache::walkAndKeep(const std::u16string& startFolder) {
    auto entry = std::make_unique<Entry>();
    auto stamps = std::make_shared<TreeStamps>();
    entry->watch = std::make_unique<platform::FolderWatch>();
    entry->top = stampOf(startFolder);
    bool watching = namesFolderContents(startFolder);
    bool whole = true;
    const FolderListed beforeListing = [&](std::u16string_view folder) {
        try {
            stamps->folders.emplace_back(folder, stampOf(folder));
            watching = watching && entry->watch->add(folder);
        } catch (const std::exception&) {
            whole = false;
        }
    };
    BookmarkList every;
    {
        DebugLog quiet(false);
        const CurrentLog current(quiet);
        CandidateCollector all(CandidateCollector::EveryBookmark{OPT_BY_NAME}, every);
        walkFavoritesFolder(startFolder, all, ReadAheadShape{}, beforeListing);
        all.finish();
    }
    std::optional<KeptTree> made = KeptTree::of(startFolder, every);
    every.clear();
    if (!made || !whole) {
        return nullptr;
    }
    if (watching) {
        stamps.reset();
    } else {
        entry->watch.reset();
        stamps->files.reserve(made->size());
        for (size_t i = 0; i < made->size(); ++i) {
            stamps->files.push_back(stampOf(made->pathOf(i)));
        }
        stamps->folders.shrink_to_fit();
        entry->stamps = std::move(stamps);
    }
    entry->tree = std::make_shared<const KeptTree>(std::move(*made));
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
        found->second->tree = read;
    }
    return read;
}

TreeCache::Held TreeCache::held() const {
    const std::lock_guard lock(m_mutex);
    Held held;
    for (const auto& [start, entry] : m_entries) {
        ++held.trees;
        held.bytes += sizeof(Entry) + entry->tree->bytesHeld() +
                      (entry->stamps ? entry->stamps->bytesHeld() : 0);
        held.textBytes += entry->tree->textBytes();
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
