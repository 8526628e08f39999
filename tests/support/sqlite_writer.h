#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wendrel::test {

// A database written with SQLite itself, beginning with the statements given, closed at the end.
class SqliteWriter {
  public:
    SqliteWriter(const std::filesystem::path& file, const std::string& sql) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &m_db), SQLITE_OK);
        exec(sql);
    }
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;
    ~SqliteWriter() { sqlite3_close(m_db); }

    sqlite3* db() const { return m_db; }
    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }

  private:
    sqlite3* m_db = nullptr;
};

}  // namespace wendrel::test
