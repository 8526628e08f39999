#pragma once

#include <sqlite3.h>

#include <initializer_list>

#include "sources/icon_store_read.h"

namespace wendrel {

// The affinity SQLite gives a column by its declared type.
enum class ColumnAffinity { Integer, Text, Blob, Other };

struct IconStoreColumn {
    const char* name;
    ColumnAffinity affinity;
};

// Whether the table is one whose reads run no code of the file's, holding the columns read with
// the affinities the browser declares: a plain table (not a virtual one), no column generated or
// hidden. Foreign when it is not; a fault of SQLite's as such.
IconRead checkIconTable(sqlite3* connection, const char* table,
                        std::initializer_list<IconStoreColumn> expected);

}  // namespace wendrel
