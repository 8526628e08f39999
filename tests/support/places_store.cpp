#include "support/places_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wendrel::test {

namespace {

// Firefox's tables for bookmarks and places, with their indexes, word for word.
constexpr const char* kFirefoxSchema = R"sql(
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks (  id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE INDEX moz_places_hostindex ON moz_places (rev_host);
CREATE INDEX moz_places_visitcount ON moz_places (visit_count);
CREATE INDEX moz_places_frecencyindex ON moz_places (frecency);
CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_places_originidindex ON moz_places (origin_id);
CREATE INDEX moz_places_altfrecencyindex ON moz_places (alt_frecency);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE INDEX moz_bookmarks_itemlastmodifiedindex ON moz_bookmarks (fk, lastModified);
CREATE INDEX moz_bookmarks_dateaddedindex ON moz_bookmarks (dateAdded);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES
  (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),
  (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),
  (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');
)sql";

}  // namespace

PlacesStore::PlacesStore(std::filesystem::path file) : m_file(std::move(file)) {
    if (sqlite3_open(m_file.c_str(), &m_db) != SQLITE_OK) {
        throw std::runtime_error("cannot create the places store");
    }
    exec(
        "PRAGMA page_size = 32768; PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
        "PRAGMA wal_autocheckpoint = 0;");
    exec(std::string("BEGIN;") + kFirefoxSchema + "COMMIT;");
}

PlacesStore::~PlacesStore() {
    sqlite3_close(m_db);
}

void PlacesStore::exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << (error ? error : "") << "\n" << sql;
    }
    sqlite3_free(error);
}

void PlacesStore::checkpoint() {
    exec("PRAGMA wal_checkpoint(PASSIVE)");
}

int64_t PlacesStore::insertItem(int type, std::optional<int64_t> place, int64_t parent,
                                int64_t position, const std::optional<std::string>& title) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_db,
                       "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid, "
                       "dateAdded, lastModified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, 1)",
                       -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, type);
    if (place) {
        sqlite3_bind_int64(statement, 2, *place);
    }
    sqlite3_bind_int64(statement, 3, parent);
    sqlite3_bind_int64(statement, 4, position);
    if (title) {
        sqlite3_bind_text(statement, 5, title->c_str(), static_cast<int>(title->size()),
                          SQLITE_TRANSIENT);
    }
    const std::string guid = "item" + std::to_string(++m_guids);
    sqlite3_bind_text(statement, 6, guid.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
    sqlite3_finalize(statement);
    return sqlite3_last_insert_rowid(m_db);
}

int64_t PlacesStore::addBookmark(int64_t parent, int64_t position, std::optional<std::string> title,
                                 const std::string& url) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_db,
                       "INSERT INTO moz_places (url, title, guid, url_hash, foreign_count) "
                       "VALUES (?1, 'history title', ?2, 0, 1)",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, url.c_str(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    const std::string guid = "place" + std::to_string(++m_guids);
    sqlite3_bind_text(statement, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
    sqlite3_finalize(statement);
    return insertItem(1, sqlite3_last_insert_rowid(m_db), parent, position, title);
}

int64_t PlacesStore::addFolder(int64_t parent, int64_t position, const std::string& title) {
    return insertItem(2, std::nullopt, parent, position, title);
}

void PlacesStore::addSeparator(int64_t parent, int64_t position) {
    insertItem(3, std::nullopt, parent, position, std::nullopt);
}

}  // namespace wendrel::test
