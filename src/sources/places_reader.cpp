#include "sources/places_reader.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "platform/native_path.h"
#include "settings/option_codes.h"
#include "sources/snapshot_vfs.h"
#include "sources/sqlite_wal.h"

namespace wendrel {

namespace {

// How often a store whose WAL changed while it was read is read again before it is passed
// over for this search.
constexpr int kReadTries = 3;

// The bookmarks in the order of an HTML export. Each folder's sort key extends its parent's by
// its position and id, eight hex digits each, and each bookmark's extends its folder's in the
// same way, so ordering by the key walks every folder depth first by position. Only folders
// are walked; their bookmarks are joined to them once, beside the walk. The roots are never
// taken as children, so even a damaged tree whose parents run in a circle ends.
constexpr const char* kBookmarksInExportOrder = R"sql(
WITH RECURSIVE
  roots(guid, rank) AS (VALUES ('menu________', '0'), ('toolbar_____', '1'),
                               ('unfiled_____', '2'), ('mobile______', '3')),
  folders(id, sortkey, depth) AS (
    SELECT b.id, r.rank, 0 FROM roots r JOIN moz_bookmarks b ON b.guid = r.guid
    UNION ALL
    SELECT c.id, f.sortkey || printf('%08x%08x', c.position & 4294967295, c.id & 4294967295),
           f.depth + 1
      FROM folders f JOIN moz_bookmarks c ON c.parent = f.id
     WHERE c.type = 2 AND f.depth < 1000
       AND coalesce(c.guid, '') NOT IN (SELECT guid FROM roots))
SELECT b.title, p.url
  FROM folders f JOIN moz_bookmarks b ON b.parent = f.id JOIN moz_places p ON p.id = b.fk
 WHERE b.type = 1
 ORDER BY f.sortkey || printf('%08x%08x', b.position & 4294967295, b.id & 4294967295)
)sql";

// Sorting stays in memory: nothing is written anywhere, not even a temporary file.
constexpr const char* kConnectionSetup = "PRAGMA temp_store = MEMORY";

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A database from an outside program is not trusted: no views, no triggers, no functions
// with side effects from its schema, and no way to change it.
void distrustSchema(sqlite3* connection) {
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

bool visitBookmarks(sqlite3* connection, const StoreLinkVisitor& visitor) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection, kBookmarksInExportOrder, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    const Statement statement(raw);
    for (;;) {
        const int stepped = sqlite3_step(raw);
        if (stepped == SQLITE_DONE) {
            return true;
        }
        if (stepped != SQLITE_ROW) {
            return false;
        }
        // A bookmark that cannot be taken costs only itself.
        guardStep([&] { visitor(columnText(raw, 0), columnText(raw, 1)); });
    }
}

// The snapshot's bookmarks, read through a connection of its own that is closed before this
// returns.
bool readSnapshot(const DatabaseSnapshot& snapshot, const StoreLinkVisitor& visitor) {
    const Connection connection = openSnapshot(snapshot);
    if (!connection) {
        return false;
    }
    distrustSchema(connection.get());
    return sqlite3_exec(connection.get(), kConnectionSetup, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           visitBookmarks(connection.get(), visitor);
}

bool sameWal(const std::optional<platform::FileBytes>& before,
             const std::optional<platform::FileBytes>& after) {
    if (!before || !after) {
        return !before && !after;
    }
    return before->view() == after->view();
}

// The bookmarks of one read, kept until the read is known to be whole: their texts one after the
// other in one buffer, so keeping them costs no allocation per bookmark.
class HeldLinks {
  public:
    void add(std::string_view title, std::string_view address) {
        m_texts.append(title).append(address);
        m_ends.push_back(m_texts.size() - address.size());
        m_ends.push_back(m_texts.size());
    }

    void handTo(const StoreLinkVisitor& visitor) const {
        const std::string_view texts = m_texts;
        size_t start = 0;
        for (size_t i = 0; i + 1 < m_ends.size(); i += 2) {
            const std::string_view title = texts.substr(start, m_ends[i] - start);
            const std::string_view address = texts.substr(m_ends[i], m_ends[i + 1] - m_ends[i]);
            guardStep([&] { visitor(title, address); });
            start = m_ends[i + 1];
        }
    }

  private:
    std::string m_texts;
    std::vector<size_t> m_ends;  // where each title and each address ends
};

}  // namespace

bool readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                    const std::function<void()>& scanBegins) {
    if (!platform::nativePath(path)) {
        return false;
    }
    if (scanBegins) {
        scanBegins();
    }
    const std::u16string walPath = std::u16string(path) + u"-wal";
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        const std::optional<platform::FileBytes> walBefore = readWholeFileBytes(walPath);
        const std::optional<WalOverlay> overlay =
            walBefore ? walOverlay(walBefore->view()) : std::nullopt;
        HeldLinks links;
        const bool read = readSnapshot(
            {std::u16string(path), {}, overlay ? &*overlay : nullptr},
            [&](std::string_view title, std::string_view address) { links.add(title, address); });
        // Pages read from the database file are those of the snapshot as long as the WAL did
        // not change meanwhile: only frames added since could have been copied into the file.
        if (sameWal(walBefore, readWholeFileBytes(walPath))) {
            if (!read) {
                return false;
            }
            links.handTo(visitor);
            return true;
        }
    }
    return false;
}

void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector) {
    const CandidateCollector::Mark mark = collector.mark();
    bool readWhole = false;
    // The line waits until the whole store has been read, but its stamp tells when the scan
    // began.
    std::u16string parsingStamp;
    guardStep([&] {
        readWhole = readPlacesFile(
            path,
            [&](std::string_view title, std::string_view address) {
                offerStoreLink(title, address, collector);
            },
            [&] {
                if (debugLogOn()) {
                    parsingStamp = clockStamp();
                }
            });
    });
    if (readWhole) {
        guardStep([&] { subDebug(LOG_BEGIN, std::u16string(parsingLine) + parsingStamp); });
    } else {
        collector.rollBack(mark);
    }
}

bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor) {
    const std::optional<WalOverlay> overlay = walOverlay(wal);
    HeldLinks links;
    if (!readSnapshot(
            {{}, database, overlay ? &*overlay : nullptr},
            [&](std::string_view title, std::string_view address) { links.add(title, address); })) {
        return false;
    }
    links.handTo(visitor);
    return true;
}

}  // namespace wendrel
