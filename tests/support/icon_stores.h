#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "sources/firefox_url_hash.h"
#include "support/sqlite_insert.h"

namespace wendrel::test {

// The icon tables as firefox-esr 128 creates them in a fresh profile's favicons.sqlite.
inline constexpr const char* kFirefoxIconSchema =
    "CREATE TABLE moz_icons ( id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, "
    "fixed_icon_url_hash INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0, root INTEGER NOT "
    "NULL DEFAULT 0, color INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, flags INTEGER NOT NULL "
    "DEFAULT 0, data BLOB );"
    "CREATE INDEX moz_icons_iconurlhashindex ON moz_icons (fixed_icon_url_hash);"
    "CREATE TABLE moz_pages_w_icons ( id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, "
    "page_url_hash INTEGER NOT NULL );"
    "CREATE INDEX moz_pages_w_icons_urlhashindex ON moz_pages_w_icons (page_url_hash);"
    "CREATE TABLE moz_icons_to_pages ( page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, "
    "expire_ms INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (page_id, icon_id), FOREIGN KEY (page_id) "
    "REFERENCES moz_pages_w_icons ON DELETE CASCADE, FOREIGN KEY (icon_id) REFERENCES moz_icons "
    "ON DELETE CASCADE ) WITHOUT ROWID ;";

// The tables Debian's chromium creates in a fresh profile's Favicons.
inline constexpr const char* kChromiumIconSchema =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id "
    "INTEGER,page_url_type INTEGER DEFAULT 0);"
    "CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER "
    "DEFAULT 1);"
    "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated "
    "INTEGER DEFAULT 0,image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT "
    "0,last_requested INTEGER DEFAULT 0);"
    "CREATE INDEX icon_mapping_page_url_idx ON icon_mapping(page_url);"
    "CREATE INDEX icon_mapping_icon_id_idx ON icon_mapping(icon_id);"
    "CREATE INDEX favicons_url ON favicons(url);"
    "CREATE INDEX favicon_bitmaps_icon_id ON favicon_bitmaps(icon_id);";

// A PNG's signature followed by the marker, enough for the icon's kind to be told.
inline std::string pngBytes(const std::string& marker) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + marker;
}

// Firefox's rows for an icon of the page, as Firefox writes them, with their hashes; the page's
// row is added once. Gives the icon's id.
inline int64_t addFirefoxIcon(sqlite3* db, const std::string& page, const std::string& iconUrl,
                              int64_t width, const std::string& bytes, bool root = false) {
    SqliteInsert icon(db,
                      "INSERT INTO moz_icons (icon_url, fixed_icon_url_hash, width, root, data) "
                      "VALUES (?1, ?2, ?3, ?4, CAST(?5 AS BLOB))");
    icon.bind(1, iconUrl)
        .bind(2, firefoxUrlHash(firefoxFixedUrl(iconUrl)))
        .bind(3, width)
        .bind(4, root ? 1 : 0)
        .bind(5, bytes)
        .step();
    const int64_t iconId = sqlite3_last_insert_rowid(db);
    if (page.empty()) {
        return iconId;
    }
    SqliteInsert pageRow(db,
                         "INSERT INTO moz_pages_w_icons (page_url, page_url_hash) SELECT ?1, ?2 "
                         "WHERE NOT EXISTS (SELECT 1 FROM moz_pages_w_icons WHERE page_url = ?1)");
    pageRow.bind(1, page).bind(2, firefoxUrlHash(page)).step();
    SqliteInsert link(db,
                      "INSERT INTO moz_icons_to_pages (page_id, icon_id) SELECT id, ?2 "
                      "FROM moz_pages_w_icons WHERE page_url = ?1");
    link.bind(1, page).bind(2, iconId).step();
    return iconId;
}

// Chromium's rows for a bitmap of the icon at iconUrl, mapped to the page unless it is empty.
inline void addChromiumIcon(sqlite3* db, const std::string& page, const std::string& iconUrl,
                            int64_t width, const std::string& bytes) {
    SqliteInsert favicon(db,
                         "INSERT INTO favicons (url, icon_type) SELECT ?1, 1 WHERE NOT EXISTS "
                         "(SELECT 1 FROM favicons WHERE url = ?1)");
    favicon.bind(1, iconUrl).step();
    SqliteInsert bitmap(db,
                        "INSERT INTO favicon_bitmaps (icon_id, image_data, width, height) "
                        "SELECT id, CAST(?2 AS BLOB), ?3, ?3 FROM favicons WHERE url = ?1");
    bitmap.bind(1, iconUrl).bind(2, bytes).bind(3, width).step();
    if (page.empty()) {
        return;
    }
    SqliteInsert mapping(db,
                         "INSERT INTO icon_mapping (page_url, icon_id) SELECT ?1, id FROM "
                         "favicons WHERE url = ?2 AND NOT EXISTS (SELECT 1 FROM icon_mapping "
                         "WHERE page_url = ?1 AND icon_id = favicons.id)");
    mapping.bind(1, page).bind(2, iconUrl).step();
}

}  // namespace wendrel::test
