#include "support/places_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/firefox_places_schema.h"

namespace wendrel::test {

PlacesStore::PlacesStore(std::filesystem::path file) : m_file(std::move(file)) {
    // SQLite takes its file names in UTF-8 on every system.
    const std::u8string name = m_file.u8string();
    if (sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &m_db) != SQLITE_OK) {
        throw std::runtime_error("cannot create the places store");
    }
    exec(
        "PRAGMA page_size = 32768; PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
        "PRAGMA wal_autocheckpoint = 0;");
    exec(std::string("BEGIN;") + kFirefoxPlacesSchema + "COMMIT;");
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
