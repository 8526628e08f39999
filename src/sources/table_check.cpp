#include "sources/table_check.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "sources/sqlite_statement.h"

namespace wendrel {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

// SQLite's rules of affinity, in their order.
ColumnAffinity affinityOf(std::string_view declared) {
    const std::string type = lowerAscii(declared);
    if (type.find("int") != std::string::npos) {
        return ColumnAffinity::Integer;
    }
    if (type.find("char") != std::string::npos || type.find("clob") != std::string::npos ||
        type.find("text") != std::string::npos) {
        return ColumnAffinity::Text;
    }
    if (type.empty() || type.find("blob") != std::string::npos) {
        return ColumnAffinity::Blob;
    }
    return ColumnAffinity::Other;
}

// The statement on the table's name, ready to step; null with the code when it cannot be.
Statement onTable(sqlite3* connection, const char* sql, const char* table, int& rc) {
    Statement statement = prepared(connection, sql, rc);
    if (statement) {
        sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
    }
    return statement;
}

// A single number the statement gives, or the fault.
StoreRead numberOf(sqlite3* connection, const char* sql, const char* table, int& number) {
    int rc = SQLITE_OK;
    const Statement statement = onTable(connection, sql, table, rc);
    if (!statement) {
        return faultOf(rc);
    }
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? StoreRead::Foreign : faultOf(rc);
    }
    number = sqlite3_column_int(statement.get(), 0);
    return StoreRead::Whole;
}

StoreRead checkColumns(sqlite3* connection, const char* table,
                       std::initializer_list<ExpectedColumn> expected, RowKey key) {
    int rc = SQLITE_OK;
    const Statement columns =
        onTable(connection, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1)", table, rc);
    if (!columns) {
        return faultOf(rc);
    }
    sqlite3_stmt* const raw = columns.get();
    size_t found = 0;
    int keyColumns = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const std::string name = lowerAscii(columnText(raw, 0));
        const std::string_view type = columnText(raw, 1);
        const bool isKey = sqlite3_column_int(raw, 2) != 0;
        if (sqlite3_column_int(raw, 3) != 0) {
            return StoreRead::Foreign;  // generated or hidden: computed when it is read
        }
        keyColumns += isKey ? 1 : 0;
        if (key == RowKey::IdIsRowid && name == "id" && !(isKey && lowerAscii(type) == "integer")) {
            return StoreRead::Foreign;
        }
        for (const ExpectedColumn& column : expected) {
            if (name == column.name) {
                if (affinityOf(type) != column.affinity) {
                    return StoreRead::Foreign;
                }
                ++found;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        return faultOf(rc);
    }
    const bool keyed = key == RowKey::Any || keyColumns == 1;
    return found == expected.size() && keyed ? StoreRead::Whole : StoreRead::Foreign;
}

}  // namespace

StoreRead checkTable(sqlite3* connection, const char* table,
                     std::initializer_list<ExpectedColumn> expected, RowKey key) {
    int plain = 0;
    if (const StoreRead read = numberOf(connection,
                                        "SELECT sql LIKE 'CREATE TABLE%' FROM sqlite_schema "
                                        "WHERE type = 'table' AND name = ?1",
                                        table, plain);
        read != StoreRead::Whole) {
        return read;
    }
    if (plain != 1) {
        return StoreRead::Foreign;  // a virtual table runs a module's code
    }
    if (key == RowKey::IdIsRowid) {
        // A primary key of its own (WITHOUT ROWID, or an id that is no alias of the rowid)
        // shows as an index of origin "pk".
        int ownKeys = 0;
        if (const StoreRead read = numberOf(
                connection, "SELECT count(*) FROM pragma_index_list(?1) WHERE origin = 'pk'", table,
                ownKeys);
            read != StoreRead::Whole) {
            return read;
        }
        if (ownKeys != 0) {
            return StoreRead::Foreign;
        }
    }
    return checkColumns(connection, table, expected, key);
}

}  // namespace wendrel
