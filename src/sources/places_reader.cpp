#include "sources/places_reader.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "settings/option_codes.h"
#include "sources/sqlite_wal.h"

namespace wendrel {

namespace {

// How often a copy torn by a checkpoint or a restart of the WAL is read again before the
// store is passed over for this search.
constexpr int kReadTries = 3;

// The bookmarks in the order of an HTML export. Each node's sort key extends its folder's by
// its position and id, eight hex digits each, so ordering by the key walks every folder depth
// first by position. The roots are never taken as children, so even a damaged tree whose
// parents run in a circle ends.
constexpr const char* kBookmarksInExportOrder = R"sql(
WITH RECURSIVE
  roots(guid, rank) AS (VALUES ('menu________', '0'), ('toolbar_____', '1'),
                               ('unfiled_____', '2'), ('mobile______', '3')),
  tree(id, type, fk, title, sortkey, depth) AS (
    SELECT b.id, b.type, b.fk, b.title, r.rank, 0
      FROM roots r JOIN moz_bookmarks b ON b.guid = r.guid
    UNION ALL
    SELECT c.id, c.type, c.fk, c.title,
           t.sortkey || printf('%08x%08x', c.position & 4294967295, c.id & 4294967295),
           t.depth + 1
      FROM tree t JOIN moz_bookmarks c ON c.parent = t.id
     WHERE t.type = 2 AND t.depth < 1000
       AND coalesce(c.guid, '') NOT IN (SELECT guid FROM roots))
SELECT t.title, p.url FROM tree t JOIN moz_places p ON p.id = t.fk
 WHERE t.type = 1
 ORDER BY t.sortkey
)sql";

// Sorting stays in memory: nothing is written anywhere, not even a temporary file.
constexpr const char* kConnectionSetup = "PRAGMA temp_store = MEMORY";

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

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

// The image opened read-only in memory; it must outlive the connection.
Connection openImage(platform::FileBytes& image) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(raw);
    if (opened != SQLITE_OK) {
        return nullptr;
    }
    distrustSchema(raw);
    if (sqlite3_exec(raw, kConnectionSetup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_deserialize(raw, "main", reinterpret_cast<unsigned char*>(image.data()),
                            static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.capacity()),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return nullptr;
    }
    return connection;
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

bool readImage(platform::FileBytes database, std::string_view wal,
               const StoreLinkVisitor& visitor) {
    std::optional<platform::FileBytes> image = databaseImage(std::move(database), wal);
    if (!image) {
        return false;
    }
    const Connection connection = openImage(*image);
    return connection && visitBookmarks(connection.get(), visitor);
}

// The WAL is only ever appended to, except when it begins anew after a checkpoint has copied
// every frame into the database. So a WAL read before and after the database that is still
// the same file, at most grown, holds every page that a checkpoint may have been writing
// meanwhile, and laying it over the database mends whatever the database read caught midway.
bool sameWalGrownAtMost(const std::optional<platform::FileBytes>& before,
                        const std::optional<platform::FileBytes>& after) {
    if (!before || !after) {
        return !before && !after;
    }
    return after->view().starts_with(before->view());
}

struct StoreCopy {
    platform::FileBytes database;
    std::optional<platform::FileBytes> wal;
};

std::optional<StoreCopy> readStoreCopy(std::u16string_view path) {
    const std::u16string walPath = std::u16string(path) + u"-wal";
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        const std::optional<platform::FileBytes> walBefore = readWholeFileBytes(walPath);
        std::optional<platform::FileBytes> database = readWholeFileBytes(path);
        if (!database) {
            return std::nullopt;
        }
        std::optional<platform::FileBytes> walAfter = readWholeFileBytes(walPath);
        if (sameWalGrownAtMost(walBefore, walAfter)) {
            return StoreCopy{std::move(*database), std::move(walAfter)};
        }
    }
    return std::nullopt;
}

}  // namespace

bool readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                    const std::function<void()>& scanBegins) {
    std::optional<StoreCopy> copy = readStoreCopy(path);
    if (!copy) {
        return false;
    }
    if (scanBegins) {
        scanBegins();
    }
    const std::string_view wal = copy->wal ? copy->wal->view() : std::string_view{};
    return readImage(std::move(copy->database), wal, visitor);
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
    platform::FileBytes file(database.size());
    std::copy(database.begin(), database.end(), file.data());
    file.setSize(database.size());
    return readImage(std::move(file), wal, visitor);
}

}  // namespace wendrel
