#include "places_collection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/firefox_places_schema.h"
#include "support/hostile_places.h"
#include "support/sqlite_insert.h"

namespace wendrel::bench {

namespace {

using test::SqliteInsert;

constexpr int64_t kRoots[] = {2, 3, 5};            // menu, toolbar, other bookmarks
constexpr int64_t kFirstVisit = 1600000000000000;  // microseconds, as Firefox stores times

bool run(sqlite3* db, const std::string& sql) {
    // The statements run in order up to the first that fails, and those before it keep their
    // effect: a failure after BEGIN leaves the transaction open.
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "wendrel-gen: %s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::string hostOf(const std::string& address) {
    const size_t start = address.find("://") + 3;
    return address.substr(start, address.find('/', start) - start);
}

// Firefox's rev_host: the host reversed, with a dot after it.
std::string reversedHost(const std::string& host) {
    return std::string(host.rbegin(), host.rend()) + ".";
}

// Firefox's guids are twelve characters; these are numbered, so they never collide.
std::string guid(char kind, size_t index) {
    char text[16];
    // Page 7 gives "p00000000007"; the letter keeps pages and bookmarks apart where their numbers
    // are equal.
    std::snprintf(text, sizeof text, "%c%011zu", kind, index);
    return text;
}

// The ids a store already uses: new rows are numbered after them.
struct UsedIds {
    int64_t places = 0;
    int64_t items = 6;  // the roots
    int64_t origins = 0;
};

// Inserts pages, visits, origins and bookmark items through statements that are reused for each
// row. Ids come from counters kept here and not from SQLite, so nothing else may add rows to these
// tables while a writer is in use.
class PlacesWriter {
  public:
    PlacesWriter(sqlite3* db, Generator& gen, const UsedIds& used = {})
        : m_db(db),
          m_gen(gen),
          m_places(used.places),
          m_items(used.items),
          m_originBase(used.origins) {}

    // A visited page with its origin and one visit; bookmarked pages count the bookmark.
    int64_t addPage(const std::string& address, const std::string& title, bool bookmarked) {
        // The cast comes before the multiplication, which would otherwise wrap in 32 bits. The
        // draw counts milliseconds, so visits spread over almost 50 days after kFirstVisit.
        const int64_t visited = kFirstVisit + static_cast<int64_t>(m_gen.number()) * 1000;
        const int64_t place = ++m_places;
        const std::string host = hostOf(address);
        m_page.bind(1, place)
            .bind(2, address)
            .bind(3, title)
            .bind(4, reversedHost(host))
            .bind(5, 1 + m_gen.number() % 20)
            .bind(6, m_gen.number() % 2000)
            .bind(7, visited)
            .bind(8, guid('p', place))
            .bind(9, bookmarked ? 1 : 0)
            .bind(10, m_gen.number())
            .bind(11, originOf(host));
        // The visit carries the same time as the page's last_visit_date, and is inserted only if
        // the page was. Ids start at 1 or later, which leaves 0 free to report failure.
        m_visit.bind(1, place).bind(2, visited);
        return m_page.step() && m_visit.step() ? place : 0;
    }

    int64_t addItem(int type, int64_t place, int64_t parent, int64_t position,
                    const std::string& title) {
        const int64_t id = ++m_items;
        const int64_t added = kFirstVisit + static_cast<int64_t>(m_gen.number()) * 1000;
        m_item.bind(1, id).bind(2, type).bind(4, parent).bind(5, position).bind(6, title);
        m_item.bind(7, added).bind(8, added + 60).bind(9, guid('b', id));
        if (place != 0) {
            m_item.bind(3, place);
        } else {
            // SQLite keeps bindings when a statement is reset, so a folder has to clear the page
            // id that the bookmark before it may have left here.
            m_item.bindNull(3);
        }
        return m_item.step() ? id : 0;
    }

  private:
    int64_t originOf(const std::string& host) {
        // The size is taken before the host goes in: with a base of 40 and two hosts known, a new
        // host gets 43. A host already in the map keeps its id and adds no row.
        const auto [at, added] =
            m_origins.try_emplace(host, m_originBase + static_cast<int64_t>(m_origins.size()) + 1);
        if (added) {
            m_origin.bind(1, at->second).bind(2, host).bind(3, m_gen.number() % 2000).step();
        }
        return at->second;
    }

    // Stays ahead of the inserts, whose initializers read it: members are initialized in the order
    // of their declaration.
    sqlite3* m_db;
    Generator& m_gen;
    SqliteInsert m_page{m_db,
                        "INSERT INTO moz_places (id, url, title, rev_host, visit_count, frecency, "
                        "last_visit_date, guid, foreign_count, url_hash, origin_id) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"};
    SqliteInsert m_visit{m_db,
                         "INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, "
                         "visit_type, session) VALUES (0, ?1, ?2, 1, 0)"};
    SqliteInsert m_origin{m_db,
                          "INSERT INTO moz_origins (id, prefix, host, frecency) "
                          "VALUES (?1, 'https://', ?2, ?3)"};
    SqliteInsert m_item{
        m_db,
        "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, dateAdded, "
        "lastModified, guid) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"};
    std::map<std::string, int64_t> m_origins;
    // This and m_items hold the last id given out and are raised before use, so the first new row
    // follows the highest one in the store.
    int64_t m_places;
    int64_t m_items;
    int64_t m_originBase;
};

// The bookmarks, in folders of a hundred taking turns among the roots, then the pages of the
// history that are not bookmarked.
bool writeRows(PlacesWriter& writer, size_t bookmarks, size_t history, Generator& gen) {
    int64_t folder = 0;
    for (size_t i = 0; i < bookmarks; ++i) {
        if (i % 100 == 0) {
            // Bookmark 700 opens folder 7, which goes to kRoots[1] at position 2 and takes
            // bookmarks 700 to 799. Positions under each root thus run from 0 without gaps.
            const size_t index = i / 100;
            folder = writer.addItem(2, 0, kRoots[index % 3], static_cast<int64_t>(index / 3),
                                    "Folder " + gen.word() + " " + std::to_string(index));
        }
        const std::string title = gen.title(i);
        const int64_t place = writer.addPage(gen.address(i), title, true);
        // A folder that could not be made shows up here too, at its first bookmark.
        if (folder == 0 || place == 0 ||
            writer.addItem(1, place, folder, static_cast<int64_t>(i % 100), title) == 0) {
            return false;
        }
    }
    for (size_t i = 0; i < history; ++i) {
        // The numbering goes on after the bookmarks, so no history page repeats a bookmarked
        // address.
        if (writer.addPage(gen.address(bookmarks + i), "Visited " + gen.word(), false) == 0) {
            return false;
        }
    }
    return true;
}

int64_t singleNumber(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int64_t number = 0;
    // An empty table gives max(id) as NULL, which reads as 0; no row or a failed statement gives 0
    // as well. Callers take 0 as "none".
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        number = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return number;
}

// The pages of the history, every stride-th one bookmarked, so that the bookmarked pages lie
// all over the file; the bookmarks fill the folders in turn, as many to each.
bool growRows(sqlite3* db, PlacesWriter& writer, const std::vector<int64_t>& folders,
              size_t bookmarks, size_t pages, Generator& gen) {
    // With 1000 pages and 300 bookmarks the stride is 3: pages 0, 3 and so on to 897 are
    // bookmarked and the rest are only visited. The inner max avoids a division by zero, the outer
    // one a stride of zero when bookmarks outnumber pages, which then limit how many are made.
    const size_t stride = std::max<size_t>(1, pages / std::max<size_t>(1, bookmarks));
    // Rounded up so that the folder index stays in range: 300 bookmarks in 7 folders make 43 each
    // and 42 in the last. The folders must not be empty.
    const size_t perFolder = (bookmarks + folders.size() - 1) / folders.size();
    size_t bookmarked = 0;
    for (size_t i = 0; i < pages; ++i) {
        const bool bookmark = i % stride == 0 && bookmarked < bookmarks;
        const std::string title = bookmark ? gen.title(bookmarked) : "Visited " + gen.word();
        const int64_t place = writer.addPage(gen.address(i), title, bookmark);
        if (place == 0) {
            std::fprintf(stderr, "wendrel-gen: %s\n", sqlite3_errmsg(db));
            return false;
        }
        if (bookmark) {
            const int64_t folder = folders[bookmarked / perFolder];
            if (writer.addItem(1, place, folder, static_cast<int64_t>(bookmarked % perFolder),
                               title) == 0) {
                std::fprintf(stderr, "wendrel-gen: %s\n", sqlite3_errmsg(db));
                return false;
            }
            ++bookmarked;
        }
    }
    return true;
}

}  // namespace

int growPlaces(const char* file, size_t bookmarks, size_t folders, size_t pages, Generator& gen) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty store. The handle is
    // closed even when opening fails, as SQLite may still have allocated it.
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "wendrel-gen: cannot open %s\n", file);
        sqlite3_close(db);
        return 1;
    }
    // A negative cache size counts in KiB, so this is 256 MiB.
    bool grown = run(db, "PRAGMA cache_size = -262144; BEGIN;");
    // Read before the first insert, since the writer counts on from these values.
    const UsedIds used{singleNumber(db, "SELECT max(id) FROM moz_places"),
                       singleNumber(db, "SELECT max(id) FROM moz_bookmarks"),
                       singleNumber(db, "SELECT max(id) FROM moz_origins")};
    // Looked up by guid, so no fixed ids are assumed for a store made elsewhere; a root that is
    // not found gives 0 and stops the growth below.
    const int64_t roots[] = {
        singleNumber(db, "SELECT id FROM moz_bookmarks WHERE guid = 'menu________'"),
        singleNumber(db, "SELECT id FROM moz_bookmarks WHERE guid = 'toolbar_____'"),
        singleNumber(db, "SELECT id FROM moz_bookmarks WHERE guid = 'unfiled_____'")};
    grown = grown && roots[0] != 0 && roots[1] != 0 && roots[2] != 0 && folders > 0;
    PlacesWriter writer(db, gen, used);
    std::vector<int64_t> made;
    for (size_t f = 0; grown && f < folders; ++f) {
        // After the folders and bookmarks the browser put there itself.
        const int64_t position = 100 + static_cast<int64_t>(f / 3);
        made.push_back(writer.addItem(2, 0, roots[f % 3], position,
                                      "Folder " + gen.word() + " " + std::to_string(f)));
        grown = made.back() != 0;
    }
    // A failure anywhere before this skips the COMMIT, so a partly grown store is not kept. The
    // checkpoint has to follow the COMMIT, as it cannot run inside the transaction.
    grown = grown && growRows(db, writer, made, bookmarks, pages, gen) &&
            run(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
    return grown ? 0 : 1;
}

int writePlaces(const char* file, size_t bookmarks, size_t history, Generator& gen) {
    // A WAL left from an earlier store must not be found beside the new file. Removing a file that
    // does not exist just fails, which does no harm.
    std::remove(file);
    std::remove((std::string(file) + "-wal").c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) {
        std::fprintf(stderr, "wendrel-gen: cannot create %s\n", file);
        sqlite3_close(db);
        return 1;
    }
    // The page size comes first because it can no longer be changed once the store is in WAL mode,
    // and the journal mode has to be set before BEGIN because it cannot change to WAL inside a
    // transaction.
    bool written =
        run(db,
            "PRAGMA page_size = 32768; PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
            "PRAGMA cache_size = -262144;") &&
        run(db, std::string("BEGIN;") + test::kFirefoxPlacesSchema);
    if (written) {
        // The writer ends with this block, ahead of sqlite3_close, which refuses a connection that
        // still has unfinalized statements.
        PlacesWriter writer(db, gen);
        written = writeRows(writer, bookmarks, history, gen);
    }
    written = written && run(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
    return written ? 0 : 1;
}

namespace {

// The places on every seventh leaf page of moz_places, one a page, by their ids: the rows lie
// in id order, so a stride of seven pages' rows reaches pages all over the file.
std::vector<int64_t> placesOnEverySeventhPage(sqlite3* db) {
    const int64_t leaves = singleNumber(
        db, "SELECT count(*) FROM dbstat WHERE name = 'moz_places' AND pagetype = 'leaf'");
    const int64_t first = singleNumber(db, "SELECT min(id) FROM moz_places");
    const int64_t last = singleNumber(db, "SELECT max(id) FROM moz_places");
    std::vector<int64_t> places;
    if (leaves == 0) {
        return places;
    }
    const int64_t stride = std::max<int64_t>(1, 7 * (last - first + 1) / leaves);
    for (int64_t id = first + stride / 2; id <= last; id += stride) {
        places.push_back(id);
    }
    return places;
}

// One visit a commit, as Firefox commits each visit: the place's count and date, and the visit.
bool visitPlaces(sqlite3* db, const std::vector<int64_t>& places) {
    SqliteInsert visit{db,
                       "UPDATE moz_places SET visit_count = visit_count + 1, last_visit_date = "
                       "?2 WHERE id = ?1"};
    SqliteInsert row{db,
                     "INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, "
                     "visit_type, session) VALUES (0, ?1, ?2, 1, 0)"};
    int64_t when = kFirstVisit + (int64_t{1} << 40);
    for (const int64_t place : places) {
        ++when;
        if (!run(db, "BEGIN") || !visit.bind(1, place).bind(2, when).step() ||
            !row.bind(1, place).bind(2, when).step() || !run(db, "COMMIT")) {
            return false;
        }
    }
    return true;
}

}  // namespace

int holdPlacesAsFirefox(const char* file, bool visits) {
    sqlite3* db = nullptr;
    const bool held =
        sqlite3_open(file, &db) == SQLITE_OK &&
        run(db,
            "PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0; BEGIN;"
            "UPDATE moz_bookmarks SET title = title || ' zephyr', lastModified = "
            "lastModified + 1 WHERE type = 1 AND id % 2000 = 3;"
            "INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, visit_type, "
            "session) SELECT 0, id, last_visit_date + 1, 1, 0 FROM moz_places "
            "WHERE id % 20000 = 1; COMMIT;") &&
        (!visits || visitPlaces(db, placesOnEverySeventhPage(db)));
    if (!held) {
        sqlite3_close(db);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}

int writePlacesBusily(const char* file, const char* checkpoint, int64_t share) {
    const std::string mode = checkpoint;
    if (mode != "PASSIVE" && mode != "RESTART" && mode != "TRUNCATE") {
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK ||
        !run(db,
             "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
             "PRAGMA wal_autocheckpoint = 0")) {
        sqlite3_close(db);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int64_t commit = 0;; ++commit) {
        // One bookmark in share each commit, another each time.
        const std::string sql =
            "UPDATE moz_bookmarks SET lastModified = lastModified + 1 WHERE type = 1 AND id % " +
            std::to_string(share) + " = " + std::to_string(commit % share) +
            (commit % 5 == 4 ? "; PRAGMA wal_checkpoint(" + mode + ")" : "");
        if (!run(db, sql.c_str())) {
            sqlite3_close(db);
            return 1;
        }
    }
}

int writeHostilePlaces(const char* shape, const char* file) {
    const std::string kind = shape;
    if (kind != "computed-title" && kind != "shared-ids" && kind != "deep-folders" &&
        kind != "sparse-wal") {
        // Returned before the unlink, so a mistyped shape leaves an existing file alone.
        return 2;
    }
    ::unlink(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) {
        std::fprintf(stderr, "wendrel-gen: cannot create %s\n", file);
        return 1;
    }
    bool written = false;
    if (kind == "computed-title") {
        // A virtual column is computed at each read and takes no room in the file, yet every title
        // comes to 100,000,004 characters: "deep" and two hex digits for each of 50,000,000 zero
        // bytes.
        written = run(db, test::placesWithTables(
                              "id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
                              " position INTEGER, guid TEXT, title TEXT GENERATED ALWAYS AS"
                              " ('deep' || hex(zeroblob(50000000))) VIRTUAL",
                              "id INTEGER PRIMARY KEY, url LONGVARCHAR"));
    } else if (kind == "shared-ids") {
        written = run(db, test::placesWithFoldersSharingIds());
    } else if (kind == "deep-folders") {
        written = test::writeDeepFolders(db);
        if (!written) {
            std::fprintf(stderr, "wendrel-gen: %s\n", sqlite3_errmsg(db));
        }
    } else {
        // The newest bookmark only in the WAL, which then runs on as a file grown unwritten.
        written = run(db, std::string("PRAGMA page_size = 32768; PRAGMA journal_mode = WAL;"
                                      "BEGIN;") +
                              test::kFirefoxPlacesSchema +
                              "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);"
                              "PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0;"
                              "INSERT INTO moz_places (id, url, guid) VALUES"
                              " (1, 'https://deep.example/', 'p1');"
                              "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid)"
                              " VALUES (1, 1, 2, 0, 'deep in the WAL', 'b1');");
        const std::string wal = std::string(file) + "-wal";
        // The connection is left open, as a crashed writer leaves it, so that the WAL stays.
        written = written && ::truncate(wal.c_str(), int64_t{4} << 30) == 0;
        if (written) {
            // Ends the process with success without running destructors or the sqlite3_close
            // below, which would checkpoint the WAL and delete it.
            std::_Exit(0);
        }
    }
    sqlite3_close(db);
    return written ? 0 : 1;
}

}  // namespace wendrel::bench
