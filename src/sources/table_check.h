#pragma once

#include <sqlite3.h>

#include <initializer_list>

#include "sources/store_read.h"

namespace wendrel {

// The affinity SQLite gives a column by its declared type.
enum class ColumnAffinity { Integer, Text, Blob, Other };

struct ExpectedColumn {
    const char* name;
    ColumnAffinity affinity;
};

// Whether a table's rows must be found by a rowid that its "id" column names.
enum class RowKey { Any, IdIsRowid };

// Whether the table is one whose reads run no code of the file's: a plain table (not a virtual
// one), every column stored as written (none generated or hidden), the columns read of the
// affinity the browser gives them, and with IdIsRowid no primary key but the rowid that "id"
// names. Foreign when it is not; the damage met on the way as such.
StoreRead checkTable(sqlite3* connection, const char* table,
                     std::initializer_list<ExpectedColumn> expected, RowKey key);

}  // namespace wendrel
