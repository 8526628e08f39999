/*
 * Builds places databases of unusual shape. Two functions return SQL text for the caller to run,
 * each wrapped in one transaction, while writeDeepFolders works directly on an open connection,
 * because its 100,000 bookmarks go through prepared inserts. In all three the bookmarks hang below
 * the menu folder, which has id 2.
 */
#include "support/hostile_places.h"

#include <cstdint>

#include "support/firefox_places_schema.h"
#include "support/sqlite_insert.h"

namespace wendrel::test {

namespace {

bool run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// The columns go into the SQL unchanged. They must include the names used in the inserts below, or
// those statements fail; their types and constraints are free.
std::string placesWithTables(const std::string& bookmarkColumns, const std::string& placeColumns) {
    std::string sql = "BEGIN; CREATE TABLE moz_bookmarks (" + bookmarkColumns +
                      "); CREATE TABLE moz_places (" + placeColumns +
                      ");"
                      "INSERT INTO moz_bookmarks (id, type, parent, position, guid) VALUES"
                      " (1, 2, 0, 0, 'root________'), (2, 2, 1, 0, 'menu________');";
    // Places get ids 0 to 39 and their bookmarks 100 to 139, clear of the two folders' ids 1 and
    // 2. Bookmark 103, for example, points to place 3 and has position 3.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        sql += "INSERT INTO moz_places (id, url) VALUES (" + n + ", 'https://" + n +
               ".example/');"
               "INSERT INTO moz_bookmarks (id, type, fk, parent, position, guid) VALUES (" +
               std::to_string(100 + i) + ", 1, " + n + ", 2, " + n + ", 'b" + n + "');";
    }
    return sql + "COMMIT;";
}

// Here id is a plain column and no primary key, as otherwise SQLite would refuse the rows that
// repeat an id.
std::string placesWithFoldersSharingIds() {
    std::string sql =
        "BEGIN; CREATE TABLE moz_bookmarks (id INTEGER, type INTEGER, fk INTEGER, parent INTEGER,"
        " position INTEGER, title TEXT, guid TEXT);"
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
        "INSERT INTO moz_places VALUES (1, 'https://deep.example/');"
        "INSERT INTO moz_bookmarks VALUES (2, 2, NULL, 1, 0, 'menu', 'menu________');";
    // Level 0 has four rows with id 1000 and parent 2, level 1 four with id 1001 and parent 1000,
    // and so on. A walk that follows each row reaches level 0 in 4 ways, level 1 in 16 and level 2
    // in 64. The guids stay distinct: level 1, copy 2 is "f6".
    for (int level = 0; level < 60; ++level) {
        for (int copy = 0; copy < 4; ++copy) {
            sql += "INSERT INTO moz_bookmarks VALUES (" + std::to_string(1000 + level) +
                   ", 2, NULL, " + std::to_string(level == 0 ? 2 : 999 + level) + ", " +
                   std::to_string(copy) + ", 'f', 'f" + std::to_string(level * 4 + copy) + "');";
        }
        // One bookmark per level, all of them pointing to the same place. Position 9 puts it after
        // the four folder rows at 0 to 3.
        sql += "INSERT INTO moz_bookmarks VALUES (" + std::to_string(5000 + level) + ", 1, 1, " +
               std::to_string(1000 + level) + ", 9, 'deep', 'd" + std::to_string(level) + "');";
    }
    return sql + "COMMIT;";
}

bool writeDeepFolders(sqlite3* db) {
    // The order matters: SQLite cannot change the page size once the database is in WAL mode, nor
    // switch to WAL inside a transaction. The single transaction also spares a commit for each
    // row.
    if (!run(db, std::string("PRAGMA page_size = 32768; PRAGMA journal_mode = WAL; BEGIN;") +
                     kFirefoxPlacesSchema)) {
        return false;
    }
    // Prepared after the schema has run, since SQLite compiles a statement against tables that
    // exist.
    SqliteInsert place(db, "INSERT INTO moz_places (id, url, guid) VALUES (?1, ?2, ?3)");
    SqliteInsert item(db,
                      "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int64_t parent = 2;  // the menu
    int64_t id = 100;
    // Each level uses 101 ids: level 0 has bookmarks 100 to 199 and folder 200, level 1 has
    // bookmarks 201 to 300 in folder 200, then folder 301. A bookmark and its place share one id,
    // so fk equals id. A failed step returns with the transaction still open.
    for (int level = 0; level < 1000; ++level) {
        for (int i = 0; i < 100; ++i, ++id) {
            const std::string n = std::to_string(id);
            if (!place.bind(1, id).bind(2, "https://deep.example/" + n).bind(3, "p" + n).step() ||
                !item.bind(1, id)
                     .bind(2, 1)
                     .bind(3, id)
                     .bind(4, parent)
                     .bind(5, i)
                     .bind(6, "deep " + std::to_string(level))
                     .bind(7, "b" + n)
                     .step()) {
                return false;
            }
        }
        const std::string n = std::to_string(id);
        // The folder stands at position 100, after the bookmarks at 0 to 99, and has no place, so
        // its fk is null.
        if (!item.bind(1, id)
                 .bind(2, 2)
                 .bindNull(3)
                 .bind(4, parent)
                 .bind(5, 100)
                 .bind(6, "folder " + std::to_string(level))
                 .bind(7, "f" + n)
                 .step()) {
            return false;
        }
        // The new folder becomes the parent of the next level, and the id moves past it.
        parent = id++;
    }
    // The checkpoint has to follow the commit. TRUNCATE copies the WAL's pages into the database
    // file and then cuts the WAL to zero length.
    return run(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
}

}  // namespace wendrel::test
