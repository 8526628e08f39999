#include "sources/places_items.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "bookmarks/joined_threads.h"
#include "platform/processors.h"
#include "sources/held_links.h"
#include "sources/places_schema.h"
#include "sources/sqlite_statement.h"
#include "sources/store_connection.h"

namespace wendrel {

namespace {

// Every item under a parent, in the table's own order, with its position and, for a bookmark,
// its place, found by the place's id, with the place's address. The item test, on the row
// alone, leaves out before its place is looked up every row that can add nothing: one whose
// parent is not an integer, which names no folder, and one that is neither a folder nor a
// bookmark whose title may match; the link test then leaves out a bookmark that cannot match
// with its address. A place whose id is not an integer is no place: the walk tells it by the
// type of fk. In the table's order the places of neighbouring bookmarks mostly share their
// pages, which the walk's order would read again and again. Where every position is an integer
// the walk sorts the items itself; otherwise SQLite orders them (kInFolderOrder), grouped by
// parent, each group in its folder's order.
constexpr const char* kItems =
    "SELECT b.parent, b.id, b.type, b.guid, b.title, b.fk, p.id, p.url, b.position"
    "  FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
    "  WHERE wendrel_item_kept(b.parent, b.type, b.title, b.id)"
    "    AND wendrel_link_kept(b.type, b.title, p.url, b.parent)";
constexpr const char* kInFolderOrder = " ORDER BY b.parent, b.position, b.id";
// A large table is read in ranges of ids, each on a thread and connection of its own, and the
// ranges are put together in the table's order.
constexpr const char* kInIdRange = " AND b.id BETWEEN ?1 AND ?2";
// Apart, the ends of the table are looked up each at once and the rows are counted page by page;
// together, min(), max() and count() would scan an index row by row.
constexpr const char* kIdSpan =
    "SELECT (SELECT min(id) FROM moz_bookmarks), (SELECT max(id) FROM moz_bookmarks)";
constexpr const char* kRowCount = "SELECT count(*) FROM moz_bookmarks";
// Each connection reads the schema anew: a range smaller than this would cost more than it saves.
constexpr uint64_t kLeastRowsPerRange = 20000;
constexpr unsigned kMostRanges = 4;
// The items of one range of ids, as a thread read them.
struct IdRange {
    int64_t first = 0;
    int64_t last = 0;
    std::vector<PlacesItem> items;
    bool integerPositions = true;
    PlacesRead read = PlacesRead::Whole;
    PagesRead pages;  // those it read from the database file, on a connection of its own
};

class ItemReader {
  public:
    ItemReader(sqlite3* connection, const DatabaseSnapshot& snapshot,
               const StoreClock::time_point& deadline, const ScanTests& scan)
        : m_connection(connection), m_snapshot(snapshot), m_deadline(deadline), m_scan(scan) {}

    PlacesRead read(std::vector<PlacesItem>& items, size_t& heldBytes) {
        const PlacesRead read = holdItems(items);
        heldBytes = m_held;
        return read;
    }

  private:
    PlacesRead holdItems(std::vector<PlacesItem>& items) {
        int rc = SQLITE_OK;
        bool integerPositions = true;
        std::vector<IdRange> ranges;
        if (const PlacesRead planned = planRanges(ranges); planned != PlacesRead::Whole) {
            return planned;
        }
        if (ranges.size() > 1) {
            if (const PlacesRead read = readRanges(ranges, items, integerPositions);
                read != PlacesRead::Whole) {
                return read;
            }
        } else {
            Statement inTableOrder = prepared(m_connection, kItems, rc);
            if (!inTableOrder) {
                return faultOf(rc);
            }
            if (const PlacesRead read =
                    readRows(m_connection, inTableOrder.get(), items, integerPositions, m_held);
                read != PlacesRead::Whole) {
                return read;
            }
        }
        if (integerPositions) {
            std::sort(items.begin(), items.end(), [](const PlacesItem& a, const PlacesItem& b) {
                return std::tie(a.parent, a.position, a.id) < std::tie(b.parent, b.position, b.id);
            });
            return PlacesRead::Whole;
        }
        items.clear();
        m_held = 0;
        Statement byParent =
            prepared(m_connection, (std::string(kItems) + kInFolderOrder).c_str(), rc);
        if (!byParent) {
            return faultOf(rc);
        }
        return readRows(m_connection, byParent.get(), items, integerPositions, m_held);
    }

    // One range for a small table; for a large one a range of ids for each processor, up to a
    // few, each of them of about as many rows as the bound or more where the ids are dense.
    PlacesRead planRanges(std::vector<IdRange>& ranges) {
        int rc = SQLITE_OK;
        Statement span = prepared(m_connection, kIdSpan, rc);
        if (!span) {
            return faultOf(rc);
        }
        const int stepped = sqlite3_step(span.get());
        if (stepped != SQLITE_ROW) {
            return faultOf(stepped);
        }
        ranges.resize(1);
        if (sqlite3_column_type(span.get(), 0) != SQLITE_INTEGER) {
            return PlacesRead::Whole;  // no rows
        }
        const int64_t first = sqlite3_column_int64(span.get(), 0);
        const int64_t last = sqlite3_column_int64(span.get(), 1);
        const uint64_t ids = static_cast<uint64_t>(last) - static_cast<uint64_t>(first) + 1;
        Statement rowCount = prepared(m_connection, kRowCount, rc);
        if (!rowCount) {
            return faultOf(rc);
        }
        if (const int counted = sqlite3_step(rowCount.get()); counted != SQLITE_ROW) {
            return faultOf(counted);
        }
        const auto rows = static_cast<uint64_t>(sqlite3_column_int64(rowCount.get(), 0));
        const uint64_t count =
            std::min<uint64_t>({std::max(1u, platform::usableProcessors()), kMostRanges,
                                std::max<uint64_t>(1, rows / kLeastRowsPerRange), ids});
        ranges.resize(count);
        for (uint64_t i = 0; i < count; ++i) {
            ranges[i].first = static_cast<int64_t>(static_cast<uint64_t>(first) + ids / count * i);
            ranges[i].last = i + 1 == count ? last
                                            : static_cast<int64_t>(static_cast<uint64_t>(first) +
                                                                   ids / count * (i + 1) - 1);
        }
        return PlacesRead::Whole;
    }

    // Reads the first range on this connection and the others on connections of their own, and
    // puts their items together in the table's order; the pages each read join the snapshot's,
    // so that a page two of them read with other bytes counts as changed.
    PlacesRead readRanges(std::vector<IdRange>& ranges, std::vector<PlacesItem>& items,
                          bool& integerPositions) {
        runJoined(ranges.size(), [&](size_t i) {
            if (i != 0) {
                readOwnRange(ranges[i]);
                return;
            }
            try {
                readRange(m_connection, ranges[0]);
            } catch (const std::bad_alloc&) {
                ranges[0].read = PlacesRead::OutOfMemory;
            } catch (...) {
                ranges[0].read = PlacesRead::Damaged;
            }
        });
        for (IdRange& range : ranges) {
            if (range.read != PlacesRead::Whole) {
                return range.read;
            }
            integerPositions = integerPositions && range.integerPositions;
            if (m_snapshot.pagesReadFromDatabase != nullptr) {
                m_snapshot.pagesReadFromDatabase->merge(range.pages);
            }
        }
        items = std::move(ranges[0].items);
        for (size_t i = 1; i < ranges.size(); ++i) {
            std::move(ranges[i].items.begin(), ranges[i].items.end(), std::back_inserter(items));
        }
        return PlacesRead::Whole;
    }

    // A range read on a connection of its own to the same snapshot, with its own record of the
    // pages it read; it never throws.
    void readOwnRange(IdRange& range) noexcept {
        try {
            DatabaseSnapshot own = m_snapshot;
            own.pagesReadFromDatabase =
                m_snapshot.pagesReadFromDatabase != nullptr ? &range.pages : nullptr;
            const Connection connection = openDistrusted(own, m_deadline, range.read);
            if (!connection) {
                return;
            }
            if (const int rc = registerMatchTests(connection.get(), m_scan); rc != SQLITE_OK) {
                range.read = faultOf(rc);
                return;
            }
            readRange(connection.get(), range);
        } catch (const std::bad_alloc&) {
            range.read = PlacesRead::OutOfMemory;
        } catch (...) {
            range.read = PlacesRead::Damaged;
        }
    }

    void readRange(sqlite3* connection, IdRange& range) {
        int rc = SQLITE_OK;
        Statement items = prepared(connection, (std::string(kItems) + kInIdRange).c_str(), rc);
        if (!items) {
            range.read = faultOf(rc);
            return;
        }
        sqlite3_bind_int64(items.get(), 1, range.first);
        sqlite3_bind_int64(items.get(), 2, range.last);
        range.read = readRows(connection, items.get(), range.items, range.integerPositions, m_held);
    }

    // Reads the statement's items, every thread's within the one bound of what they all hold.
    static PlacesRead readRows(sqlite3* connection, sqlite3_stmt* statement,
                               std::vector<PlacesItem>& items, bool& integerPositions,
                               std::atomic<size_t>& held) {
        int stepped = SQLITE_OK;
        while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
            PlacesItem item;
            item.parent = sqlite3_column_int64(statement, 0);
            item.id = sqlite3_column_int64(statement, 1);
            item.type = sqlite3_column_int(statement, 2);
            if (item.type == kFolderType) {
                item.root = isRootGuid(columnText(statement, 3));
                item.title = columnText(statement, 4);
            } else if (item.type == kBookmarkType) {
                item.title = columnText(statement, 4);
                item.hasPlace = sqlite3_column_type(statement, 5) == SQLITE_INTEGER &&
                                sqlite3_column_type(statement, 6) != SQLITE_NULL;
                item.address = columnText(statement, 7);
            }
            integerPositions =
                integerPositions && sqlite3_column_type(statement, 8) == SQLITE_INTEGER;
            item.position = sqlite3_column_int64(statement, 8);
            if (sqlite3_errcode(connection) == SQLITE_NOMEM) {
                return PlacesRead::OutOfMemory;
            }
            const size_t bytes = sizeof(PlacesItem) + item.title.size() + item.address.size() +
                                 sizeof(FolderChildren);
            if (held.fetch_add(bytes) + bytes > kMaxHeldBytes) {
                return PlacesRead::BeyondBounds;
            }
            items.push_back(std::move(item));
        }
        return stepped == SQLITE_DONE ? PlacesRead::Whole : faultOf(stepped);
    }

    sqlite3* m_connection;
    const DatabaseSnapshot& m_snapshot;
    const StoreClock::time_point& m_deadline;
    const ScanTests& m_scan;
    std::atomic<size_t> m_held = 0;  // what the threads reading the items hold
};

}  // namespace

PlacesRead readPlacesItems(sqlite3* connection, const DatabaseSnapshot& snapshot,
                           const StoreClock::time_point& deadline, const ScanTests& scan,
                           std::vector<PlacesItem>& items, size_t& heldBytes) {
    return ItemReader(connection, snapshot, deadline, scan).read(items, heldBytes);
}

}  // namespace wendrel
