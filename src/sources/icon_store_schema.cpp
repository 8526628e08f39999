#include "sources/icon_store_schema.h"

#include <memory>
#include <string>
#include <string_view>

namespace wendrel {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string lowerAscii(const unsigned char* text) {
    std::string lower = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return lower;
}

// SQLite's rules of affinity, in their order.
ColumnAffinity affinityOf(const std::string& type) {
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
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
        return nullptr;
    }
    sqlite3_bind_text(raw, 1, table, -1, SQLITE_STATIC);
    return statement;
}

IconRead checkColumns(sqlite3* connection, const char* table,
                      std::initializer_list<IconStoreColumn> expected) {
    int rc = SQLITE_OK;
    const Statement columns =
        onTable(connection, "SELECT name, type, hidden FROM pragma_table_xinfo(?1)", table, rc);
    if (!columns) {
        return iconReadFault(rc);
    }
    size_t found = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        if (sqlite3_column_int(columns.get(), 2) != 0) {
            return IconRead::Foreign;  // generated or hidden: computed when it is read
        }
        const std::string name = lowerAscii(sqlite3_column_text(columns.get(), 0));
        const ColumnAffinity affinity =
            affinityOf(lowerAscii(sqlite3_column_text(columns.get(), 1)));
        for (const IconStoreColumn& column : expected) {
            if (name == column.name) {
                if (affinity != column.affinity) {
                    return IconRead::Foreign;
                }
                ++found;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        return iconReadFault(rc);
    }
    return found == expected.size() ? IconRead::Whole : IconRead::Foreign;
}

}  // namespace

IconRead checkIconTable(sqlite3* connection, const char* table,
                        std::initializer_list<IconStoreColumn> expected) {
    int rc = SQLITE_OK;
    const Statement kind = onTable(connection,
                                   "SELECT sql LIKE 'CREATE TABLE%' FROM sqlite_schema "
                                   "WHERE type = 'table' AND name = ?1",
                                   table, rc);
    if (!kind) {
        return iconReadFault(rc);
    }
    rc = sqlite3_step(kind.get());
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? IconRead::Foreign : iconReadFault(rc);
    }
    if (sqlite3_column_int(kind.get(), 0) != 1) {
        return IconRead::Foreign;  // a virtual table runs a module's code
    }
    return checkColumns(connection, table, expected);
}

}  // namespace wendrel
