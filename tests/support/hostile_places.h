#pragma once

// Shapes of Firefox's places.sqlite that a damaged disk, another program or a planted file could
// leave, written with SQLite itself: for the reader's tests and for the benchmark's generator.

#include <sqlite3.h>

#include <string>

namespace wendrel::test {

// The statements of a store of Firefox's two tables with the columns as a hostile file may
// declare them, holding the roots and forty bookmarks in the menu.
std::string placesWithTables(const std::string& bookmarkColumns, const std::string& placeColumns);

// The statements of a store with many rows that share the ids of a chain of sixty folders, four
// rows per folder, each naming the one before as its parent, and a bookmark "deep" in each: a
// walk that enters a folder once per row that leads to it grows without end.
std::string placesWithFoldersSharingIds();

// Writes, into the empty database, Firefox's schema in WAL mode with 100,000 bookmarks titled
// "deep" and their level, a hundred in each of 1,000 folders nested one in another, every page
// in the database file at the end. False when SQLite fails (sqlite3_errmsg says why).
bool writeDeepFolders(sqlite3* db);

}  // namespace wendrel::test
