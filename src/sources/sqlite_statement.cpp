#include "sources/sqlite_statement.h"

namespace wendrel {

Statement prepared(sqlite3* connection, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

StoreRead faultOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOMEM:
            return StoreRead::OutOfMemory;
        case SQLITE_INTERRUPT:
        case SQLITE_TOOBIG:
            return StoreRead::BeyondBounds;
        default:
            return StoreRead::Damaged;
    }
}

}  // namespace wendrel
