#pragma once

#include <sqlite3.h>

#include <memory>
#include <string_view>

#include "sources/store_read.h"

namespace wendrel {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The statement prepared on the connection; null, with SQLite's code in rc, when it cannot be.
Statement prepared(sqlite3* connection, const char* sql, int& rc);

// A column's text, empty for NULL.
std::string_view columnText(sqlite3_stmt* statement, int column);

// What an SQLite failure code means for the read of a store.
StoreRead faultOf(int code);

}  // namespace wendrel
