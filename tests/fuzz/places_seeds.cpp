// Writes the seeds of the places target into the folder given: stores in Firefox's own schema,
// with and without their WAL, in WAL and in rollback mode, and the hostile shapes a planted
// store may take. Each seed is the places target's input: the database's length in four bytes,
// least significant first, the database, then its WAL.
//   places_seeds FOLDER

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/firefox_places_schema.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bookmarks in the menu, the toolbar and a folder, as the statements Firefox's schema takes.
std::string someBookmarks(int count, int firstId) {
    std::string sql =
        "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES (" +
        std::to_string(firstId) + ", 2, 2, 0, 'Folder', 'folder" + std::to_string(firstId) + "');";
    for (int i = 1; i <= count; ++i) {
        const std::string id = std::to_string(firstId + i);
        const std::string parent = std::to_string(i % 3 == 0 ? firstId : 2 + i % 2);
        sql += "INSERT INTO moz_places (id, url, guid) VALUES (" + id + ", 'https://" + id +
               ".example/', 'p" + id +
               "');"
               "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES (" +
               id + ", 1, " + id + ", " + parent + ", " + std::to_string(i) + ", 'Bookmark " + id +
               "', 'b" + id + "');";
    }
    return sql;
}

struct Shape {
    const char* name;
    const char* setup;         // before the tables
    std::string tables;        // the schema and the first rows
    std::string inWal;         // committed after the WAL began, left only in it
    size_t trailingZeros = 0;  // appended to the WAL, as a file grown without being written
};

bool writeSeed(const fs::path& folder, const Shape& shape) {
    char work[] = "/tmp/places-seed-XXXXXX";
    if (::mkdtemp(work) == nullptr) {
        return false;
    }
    const fs::path database = fs::path(work) / "places.sqlite";
    sqlite3* db = nullptr;
    bool written = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                   sqlite3_exec(db, shape.setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_exec(db, shape.tables.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_exec(db, shape.inWal.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Read while the connection still holds the store, as Firefox does, its WAL not yet copied.
    const std::string databaseBytes = bytesOf(database);
    std::string wal = bytesOf(database.string() + "-wal");
    sqlite3_close(db);
    fs::remove_all(work);
    wal.append(shape.trailingZeros, '\0');
    const auto size = static_cast<uint32_t>(databaseBytes.size());
    const char length[4] = {static_cast<char>(size), static_cast<char>(size >> 8),
                            static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
    std::ofstream out(folder / (std::string(shape.name) + ".bin"), std::ios::binary);
    out.write(length, 4) << databaseBytes << wal;
    return written && out.good();
}

// A chain of folders the given number deep, each with a bookmark.
std::string deepFolders(int depth) {
    std::string sql;
    for (int level = 0; level < depth; ++level) {
        const std::string id = std::to_string(100 + level);
        const std::string parent = level == 0 ? "2" : std::to_string(99 + level);
        sql += "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES (" + id +
               ", 2, " + parent + ", 1, 'f', 'f" + id +
               "');"
               "INSERT INTO moz_places (id, url, guid) VALUES (" +
               id + ", 'https://deep/" + id + "', 'p" + id +
               "');"
               "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES (" +
               std::to_string(10000 + level) + ", 1, " + id + ", " + id + ", 0, 'deep', 'b" + id +
               "');";
    }
    return sql;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: places_seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const std::string firefox = std::string("BEGIN;") + wendrel::test::kFirefoxPlacesSchema;
    // Small pages keep the seeds small; Firefox's own are of 32 KiB.
    const char* walMode =
        "PRAGMA page_size = 512; PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
        "PRAGMA wal_autocheckpoint = 0;";
    const char* rollbackMode = "PRAGMA page_size = 512; PRAGMA journal_mode = DELETE;";
    const std::string plainPlaces =
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, guid TEXT);";
    const std::string roots =
        "INSERT INTO moz_bookmarks (id, type, parent, position, guid) VALUES"
        " (1, 2, 0, 0, 'root________'), (2, 2, 1, 0, 'menu________'),"
        " (3, 2, 1, 1, 'toolbar_____');";
    const Shape shapes[] = {
        {"firefox-wal", walMode, firefox + someBookmarks(12, 100) + "COMMIT;",
         "BEGIN;" + someBookmarks(6, 200) + "COMMIT;"},
        {"firefox-checkpointed", walMode,
         firefox + someBookmarks(12, 100) + "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", ""},
        {"firefox-rollback-journal", rollbackMode, firefox + someBookmarks(12, 100) + "COMMIT;",
         ""},
        {"wal-with-zeros-after-its-frames", walMode, firefox + someBookmarks(4, 100) + "COMMIT;",
         "BEGIN;" + someBookmarks(2, 200) + "COMMIT;", 4096},
        {"deep-folders", walMode, firefox + deepFolders(200) + "COMMIT;", ""},
        {"title-computed-when-read", rollbackMode,
         "BEGIN; CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER,"
         " parent INTEGER, position INTEGER, guid TEXT, title TEXT GENERATED ALWAYS AS"
         " (hex(zeroblob(50000000))) VIRTUAL);" +
             plainPlaces + roots +
             "INSERT INTO moz_places (id, url) VALUES (1, 'https://g/');"
             "INSERT INTO moz_bookmarks (type, fk, parent, position, guid) VALUES (1, 1, 2, 0, "
             "'g');COMMIT;",
         ""},
        {"ids-shared-by-folders", rollbackMode,
         "BEGIN; CREATE TABLE moz_bookmarks (id INTEGER, type INTEGER, fk INTEGER, parent INTEGER,"
         " position INTEGER, title TEXT, guid TEXT);" +
             plainPlaces + roots +
             "INSERT INTO moz_bookmarks VALUES (10, 2, NULL, 2, 0, 'f', 'f1'),"
             " (10, 2, NULL, 2, 1, 'f', 'f2'), (11, 2, NULL, 10, 0, 'f', 'f3'),"
             " (11, 2, NULL, 10, 1, 'f', 'f4'), (12, 1, 1, 11, 0, 'deep', 'd');"
             "INSERT INTO moz_places (id, url) VALUES (1, 'https://d/'); COMMIT;",
         ""},
    };
    bool written = true;
    for (const Shape& shape : shapes) {
        if (!writeSeed(folder, shape)) {
            std::fprintf(stderr, "places_seeds: %s not written\n", shape.name);
            written = false;
        }
    }
    return written ? 0 : 1;
}
