#include "sources/places_schema.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "sources/sqlite_statement.h"

namespace wendrel {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

// The affinity SQLite gives a column by its declared type.
enum class Affinity { Integer, Text, Other };

Affinity affinityOf(std::string_view declared) {
    const std::string type = lowerAscii(declared);
    if (type.find("int") != std::string::npos) {
        return Affinity::Integer;
    }
    if (type.find("char") != std::string::npos || type.find("clob") != std::string::npos ||
        type.find("text") != std::string::npos) {
        return Affinity::Text;
    }
    return Affinity::Other;
}

struct ExpectedColumn {
    const char* name;
    Affinity affinity;
};

// Whether the table is one whose reads run no code of the file's: a plain table with a rowid
// that its id column names, every column stored as written (none generated or hidden), and the
// columns read of the affinity Firefox gives them. Damage found on the way is reported as such.
PlacesRead checkTable(sqlite3* connection, const char* table,
                      std::initializer_list<ExpectedColumn> expected) {
    sqlite3_stmt* raw = nullptr;
    const std::string kind =
        std::string(
            "SELECT sql LIKE 'CREATE TABLE%' FROM sqlite_schema WHERE type = 'table' "
            "AND name = '") +
        table + "'";
    if (const int rc = sqlite3_prepare_v2(connection, kind.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    Statement statement(raw);
    int stepped = sqlite3_step(raw);
    if (stepped != SQLITE_ROW) {
        return stepped == SQLITE_DONE ? PlacesRead::Foreign : faultOf(stepped);
    }
    if (sqlite3_column_int(raw, 0) != 1) {
        return PlacesRead::Foreign;  // a virtual table runs a module's code
    }
    // A primary key of its own (WITHOUT ROWID, or an id that is no alias of the rowid) shows as
    // an index of origin "pk".
    const std::string keys =
        std::string("SELECT count(*) FROM pragma_index_list('") + table + "') WHERE origin = 'pk'";
    raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(connection, keys.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    statement.reset(raw);
    stepped = sqlite3_step(raw);
    if (stepped != SQLITE_ROW) {
        return faultOf(stepped);
    }
    if (sqlite3_column_int(raw, 0) != 0) {
        return PlacesRead::Foreign;
    }
    const std::string columns =
        std::string("SELECT name, type, pk, hidden FROM pragma_table_xinfo('") + table + "')";
    raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(connection, columns.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    statement.reset(raw);
    size_t found = 0;
    int keyColumns = 0;
    while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
        const std::string name = lowerAscii(columnText(raw, 0));
        const std::string_view type = columnText(raw, 1);
        const bool key = sqlite3_column_int(raw, 2) != 0;
        if (sqlite3_column_int(raw, 3) != 0) {
            return PlacesRead::Foreign;  // generated or hidden: computed when it is read
        }
        keyColumns += key ? 1 : 0;
        if (name == "id" && !(key && lowerAscii(type) == "integer")) {
            return PlacesRead::Foreign;
        }
        for (const ExpectedColumn& column : expected) {
            if (name == column.name) {
                if (affinityOf(type) != column.affinity) {
                    return PlacesRead::Foreign;
                }
                ++found;
            }
        }
    }
    if (stepped != SQLITE_DONE) {
        return faultOf(stepped);
    }
    return found == expected.size() && keyColumns == 1 ? PlacesRead::Whole : PlacesRead::Foreign;
}

}  // namespace

bool isRootGuid(std::string_view guid) {
    return std::find(kRootGuids.begin(), kRootGuids.end(), guid) != kRootGuids.end();
}

PlacesRead checkSchema(sqlite3* connection) {
    const PlacesRead bookmarks = checkTable(connection, "moz_bookmarks",
                                            {{"id", Affinity::Integer},
                                             {"type", Affinity::Integer},
                                             {"fk", Affinity::Integer},
                                             {"parent", Affinity::Integer},
                                             {"position", Affinity::Integer},
                                             {"title", Affinity::Text},
                                             {"guid", Affinity::Text}});
    if (bookmarks != PlacesRead::Whole) {
        return bookmarks;
    }
    return checkTable(connection, "moz_places",
                      {{"id", Affinity::Integer}, {"url", Affinity::Text}});
}

}  // namespace wendrel
