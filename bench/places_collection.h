#pragma once

// Firefox's places.sqlite for the benchmark: generated in the browser's own schema, then held
// as the running browser holds it.

#include <cstddef>
#include <cstdint>

#include "collection_generator.h"

namespace wendrel::bench {

// Writes a places.sqlite in Firefox's schema and in WAL mode, as Firefox keeps it, with every
// page in the database file: BOOKMARKS bookmarks in folders of a hundred under the menu, the
// toolbar and the other bookmarks, and HISTORY visited pages beside them that are not
// bookmarked; every page has its origin and one visit. Returns the exit code.
int writePlaces(const char* file, size_t bookmarks, size_t history, Generator& gen);

// Grows a places.sqlite that Firefox itself wrote, in its own schema and page size: PAGES visited
// pages, each with its origin and a visit, of which BOOKMARKS, spread evenly over them, are
// bookmarked, in FOLDERS folders taking turns among the menu, the toolbar and the other
// bookmarks. Returns the exit code.
int growPlaces(const char* file, size_t bookmarks, size_t folders, size_t pages, Generator& gen);

// Holds the store as a running Firefox does: opens it in exclusive locking mode, commits
// changes that stay in its WAL (one bookmark in a thousand gains "zephyr" in its title and a
// thousand pages a new visit), prints "ready" and keeps the lock until a signal ends it.
// With visits, it then visits a place on every seventh page of moz_places, each visit a commit
// of its own, so that the WAL holds pages from all over the file. Returns the exit code when it
// cannot.
int holdPlacesAsFirefox(const char* file, bool visits);

// Writes the store without a pause, as a busy browser might: each commit changes one bookmark in
// share, another each time, and every fifth commit is followed by a checkpoint of the mode given
// (PASSIVE, RESTART or TRUNCATE). Prints "ready" once it holds the store; runs until a signal ends
// it. Returns the exit code when it cannot; 2 for an unknown mode.
int writePlacesBusily(const char* file, const char* checkpoint, int64_t share);

// Writes a store of one of the shapes a damaged or planted places.sqlite may take, each of them
// matching the query "deep" where it can be read:
//   computed-title  forty bookmarks whose title is computed from a long expression when read
//   shared-ids      rows sharing the ids of sixty folders in a chain, four rows per folder
//   deep-folders    100,000 bookmarks, a hundred in each of 1,000 folders nested one in another
//   sparse-wal      a store in WAL mode whose WAL runs on to 4 GB without taking disk space
// Returns the exit code; 2 for an unknown shape.
int writeHostilePlaces(const char* shape, const char* file);

}  // namespace wendrel::bench
