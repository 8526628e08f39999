#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace wendrel::test {

// One prepared insert, bound by position and stepped once per row.
class SqliteInsert {
  public:
    SqliteInsert(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    SqliteInsert(const SqliteInsert&) = delete;
    SqliteInsert& operator=(const SqliteInsert&) = delete;
    ~SqliteInsert() { sqlite3_finalize(m_statement); }

    SqliteInsert& bind(int column, int64_t value) {
        sqlite3_bind_int64(m_statement, column, value);
        return *this;
    }
    SqliteInsert& bind(int column, const std::string& value) {
        sqlite3_bind_text(m_statement, column, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    SqliteInsert& bindNull(int column) {
        sqlite3_bind_null(m_statement, column);
        return *this;
    }
    // Inserts the row; false when it could not be, the statement included.
    bool step() {
        const bool done = sqlite3_step(m_statement) == SQLITE_DONE;
        sqlite3_reset(m_statement);
        return done;
    }

  private:
    sqlite3_stmt* m_statement = nullptr;
};

}  // namespace wendrel::test
