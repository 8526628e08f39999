#include "sources/export_walk.h"

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sources/folder_words.h"
#include "sources/places_items.h"
#include "sources/places_schema.h"
#include "sources/sqlite_statement.h"
#include "sources/store_connection.h"

namespace wendrel {

namespace {

using Clock = StoreClock;

constexpr const char* kRootsByGuid = "SELECT id FROM moz_bookmarks WHERE guid = ?1 ORDER BY id";

// A folder the walk stands in: its children, its title and the number its path was held under
// when its first bookmark was.
struct WalkLevel {
    FolderChildren children;
    std::string_view name;
    size_t heldFolder = kNoFolder;
};

// The rows of moz_bookmarks are held (within the bound) while the walk goes down the folders.
// The walk enters no folder twice, so a damaged tree whose parents run in a circle costs no
// more than its rows. A root met as a child is left for its own turn.
class ExportWalk {
  public:
    ExportWalk(sqlite3* connection, const DatabaseSnapshot& snapshot,
               const Clock::time_point& deadline, HeldLinks& links, const BookmarkTests& tests)
        : m_connection(connection),
          m_snapshot(snapshot),
          m_deadline(deadline),
          m_links(links),
          m_tests(tests),
          m_scan(tests) {}

    PlacesRead run() {
        int rc = registerMatchTests(m_connection, m_scan);
        if (rc != SQLITE_OK) {
            return faultOf(rc);
        }
        if (const PlacesRead read = readRootIds(); read != PlacesRead::Whole) {
            return read;
        }
        if (m_tests.folder) {
            if (const PlacesRead read = readFolderWords(m_connection, m_roots, m_scan);
                read != PlacesRead::Whole) {
                return read;
            }
        }
        if (const PlacesRead read = holdItems(); read != PlacesRead::Whole) {
            return read;
        }
        if (m_scan.folderUnseen) {
            // A folder the folders' read did not find: its bookmarks are read whatever they hold.
            m_scan.foldersKnown = false;
            m_scan.folders.clear();
            if (const PlacesRead read = holdItems(); read != PlacesRead::Whole) {
                return read;
            }
        }
        for (size_t root = 0; root < kRootGuids.size(); ++root) {
            for (const int64_t id : m_roots[root]) {
                if (const PlacesRead read = walkFolder(id, kRootNames[root]);
                    read != PlacesRead::Whole) {
                    return read;
                }
            }
        }
        return PlacesRead::Whole;
    }

  private:
    PlacesRead readRootIds() {
        int rc = SQLITE_OK;
        Statement roots = prepared(m_connection, kRootsByGuid, rc);
        if (!roots) {
            return faultOf(rc);
        }
        for (size_t root = 0; root < kRootGuids.size(); ++root) {
            sqlite3_reset(roots.get());
            sqlite3_bind_text(roots.get(), 1, kRootGuids[root], -1, SQLITE_STATIC);
            int stepped = SQLITE_OK;
            while ((stepped = sqlite3_step(roots.get())) == SQLITE_ROW) {
                m_roots[root].push_back(sqlite3_column_int64(roots.get(), 0));
            }
            if (stepped != SQLITE_DONE) {
                return faultOf(stepped);
            }
        }
        return PlacesRead::Whole;
    }

    PlacesRead holdItems() {
        m_items.clear();
        m_children.clear();
        if (const PlacesRead read = readPlacesItems(m_connection, m_snapshot, m_deadline, m_scan,
                                                    m_items, m_heldItemBytes);
            read != PlacesRead::Whole) {
            return read;
        }
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i == 0 || m_items[i].parent != m_items[i - 1].parent) {
                m_children[m_items[i].parent] = {i, i};
            }
            m_children[m_items[i].parent].end = i + 1;
        }
        return PlacesRead::Whole;
    }

    // Enters the folder unless it was entered before; its children come in their order.
    void enter(int64_t folder, std::string_view name, std::vector<WalkLevel>& path) {
        if (!m_entered.insert(folder).second) {
            return;
        }
        if (const auto children = m_children.find(folder); children != m_children.end()) {
            path.push_back({children->second, name});
        }
    }

    PlacesRead walkFolder(int64_t root, std::string_view name) {
        std::vector<WalkLevel> path;
        enter(root, name, path);
        while (!path.empty()) {
            FolderChildren& folder = path.back().children;
            if (folder.next == folder.end) {
                path.pop_back();
                continue;
            }
            const PlacesItem& child = m_items[folder.next++];
            if (++m_visited % kStepsBetweenLooks == 0 && Clock::now() >= m_deadline) {
                return PlacesRead::BeyondBounds;
            }
            if (const PlacesRead read = visitItem(child, path); read != PlacesRead::Whole) {
                return read;
            }
        }
        return PlacesRead::Whole;
    }

    PlacesRead visitItem(const PlacesItem& item, std::vector<WalkLevel>& path) {
        if (item.type == kFolderType && !item.root) {
            enter(item.id, item.title, path);
            return PlacesRead::Whole;
        }
        if (item.type != kBookmarkType || !item.hasPlace) {
            return PlacesRead::Whole;
        }
        if (m_links.heldBytes() + m_heldItemBytes + item.title.size() + item.address.size() >
            kMaxHeldBytes) {
            return PlacesRead::BeyondBounds;
        }
        const std::optional<size_t> folder = heldFolder(path);
        return folder && m_links.add(item.title, item.address, *folder) ? PlacesRead::Whole
                                                                        : PlacesRead::BeyondBounds;
    }

    // The number of the innermost folder's path among the held ones, its named folders with "/"
    // between, held with its first bookmark; empty when the path would pass the bound.
    std::optional<size_t> heldFolder(std::vector<WalkLevel>& path) {
        WalkLevel& here = path.back();
        if (here.heldFolder == kNoFolder) {
            std::string joined;
            for (const WalkLevel& level : path) {
                if (!level.name.empty()) {
                    (joined.empty() ? joined : joined += '/') += level.name;
                }
            }
            if (m_links.heldBytes() + m_heldItemBytes + joined.size() > kMaxHeldBytes) {
                return std::nullopt;
            }
            const std::optional<size_t> held = m_links.addFolder(joined);
            if (!held) {
                return std::nullopt;
            }
            here.heldFolder = *held;
        }
        return here.heldFolder;
    }

    sqlite3* m_connection;
    const DatabaseSnapshot& m_snapshot;
    const Clock::time_point& m_deadline;
    HeldLinks& m_links;
    const BookmarkTests& m_tests;
    ScanTests m_scan;
    RootIds m_roots;
    std::vector<PlacesItem> m_items;  // grouped by parent, each group in its order
    std::unordered_map<int64_t, FolderChildren> m_children;
    size_t m_heldItemBytes = 0;
    size_t m_visited = 0;  // the items visited, for a look at the clock now and then
    std::unordered_set<int64_t> m_entered;
};

}  // namespace

PlacesRead readSnapshot(const DatabaseSnapshot& snapshot, const Clock::time_point& deadline,
                        HeldLinks& links, const BookmarkTests& tests) {
    PlacesRead fault = PlacesRead::Whole;
    const Connection connection = openChecked(snapshot, deadline, checkSchema, fault);
    if (!connection) {
        return fault;
    }
    try {
        return ExportWalk(connection.get(), snapshot, deadline, links, tests).run();
    } catch (const std::bad_alloc&) {
        return PlacesRead::OutOfMemory;
    }
}

}  // namespace wendrel
