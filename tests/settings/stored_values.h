/*
 * Reads, edits, saves and puts back the program's stored settings directly in the registry or, off
 * Windows, in an SQLite store file. Both forms of the class give the contents as rows of name,
 * type and bytes, so a test can compare them with rows built by the small helpers at the top.
 * Reads and edits open the key or database anew, so nothing stays open between successful calls. A
 * snapshot has to be taken before the change that restore is to undo.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "settings/settings_table.h"
#include "support/temporary_store.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sqlite3.h>
#endif

namespace wendrel::test {

// Lowest byte first, whatever the byte order of the machine: 300 gives the bytes 44, 1, 0, 0.
inline std::string dword(uint32_t number) {
    return {static_cast<char>(number), static_cast<char>(number >> 8),
            static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
}

// One stored value as another program shows it: its name, type number and bytes.
struct Row {
    std::string name;
    int type = 0;
    // The raw bytes, including a text value's closing zero, so comparison covers the terminator as
    // well.
    std::string data;

    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        out << row.name << " type " << row.type << " bytes";
        // Read as unsigned so that a byte of 255 prints as 255 and not as -1 where char is signed.
        for (const unsigned char c : row.data) {
            out << ' ' << static_cast<int>(c);
        }
        return out;
    }
};

inline Row number(const char* name, uint32_t value) {
    return {name, 4, dword(value)};
}

// The closing zero counts as data: the value "ab" is held as the three bytes 97, 98, 0.
inline Row words(const char* name, const std::string& value) {
    return {name, 1, value + '\0'};
}

#ifdef _WIN32

// The settings key's values read and edited with the system's own registry functions, as
// another program would. Values come in the order of the settings table, then any others:
// the registry itself keeps no order that every Windows shares.
class StoreFile {
  public:
    using Snapshot = std::vector<Row>;

    // The store argument goes unused because the key's place is fixed; it keeps construction the
    // same on both platforms.
    explicit StoreFile(const TemporaryStore&) {}

    std::vector<Row> rows() const {
        std::map<std::string, Row> byName;
        withKey([&](HKEY key) {
            for (DWORD index = 0;; ++index) {
                char name[256];
                // Set again in each round, because the call replaces the buffer's capacity with
                // the length of the name it found.
                DWORD nameLength = sizeof name;
                DWORD type = 0;
                DWORD size = 0;
                // With no data buffer the call reports just the size, which the string below is
                // then made to fit.
                if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, nullptr, &size) !=
                    ERROR_SUCCESS) {
                    break;
                }
                std::string data(size, '\0');
                RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                 &size);
                data.resize(size);
                byName[name] = Row{name, static_cast<int>(type), data};
            }
        });
        std::vector<Row> result;
        for (const Setting& setting : kSettings) {
            // The map's names came from the code page functions, so the table's name must be
            // converted before the two can match.
            const auto found = byName.find(platform::toCodePage(setting.name));
            if (found != byName.end()) {
                result.push_back(found->second);
                // What has been placed leaves the map, so the last loop adds just the values
                // outside the table, sorted by name.
                byName.erase(found);
            }
        }
        for (const auto& [name, row] : byName) {
            result.push_back(row);
        }
        return result;
    }

    bool hasKey() const {
        bool found = false;
        withKey([&](HKEY) { found = true; });
        return found;
    }

    // An edit by hand: the value deleted, or replaced by another type and bytes.
    void edit(const std::string& name, const std::optional<Row>& replacement) const {
        withKey([&](HKEY key) {
            if (!replacement) {
                RegDeleteValueA(key, name.c_str());
                return;
            }
            // A failed assertion returns from the lambda alone, so withKey still closes the key.
            ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, static_cast<DWORD>(replacement->type),
                                     reinterpret_cast<const BYTE*>(replacement->data.data()),
                                     static_cast<DWORD>(replacement->data.size())),
                      ERROR_SUCCESS);
        });
    }

    Snapshot snapshot() const { return rows(); }

    // The key holds exactly the values of the snapshot again.
    void restore(const Snapshot& earlier) const {
        // Everything is deleted first, so values added since the snapshot go too. The rows are
        // collected in full before the first deletion, which therefore cannot shift the
        // enumeration's indexes.
        for (const Row& row : rows()) {
            edit(row.name, std::nullopt);
        }
        for (const Row& row : earlier) {
            edit(row.name, row);
        }
    }

  private:
    // If the key cannot be opened, the callback is not run and no failure is reported: rows() is
    // then empty and hasKey() false.
    static void withKey(const std::function<void(HKEY)>& use) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, KEY_ALL_ACCESS, &key) ==
            ERROR_SUCCESS) {
            use(key);
            RegCloseKey(key);
        }
    }
};

#else

// The settings key's values, read straight from the store file with the schema's own names.
class StoreFile {
  public:
    using Snapshot = std::filesystem::path;

    explicit StoreFile(const TemporaryStore& config)
        : m_file(config.path() / "wendrel" / "registry.sqlite3") {}

    const std::filesystem::path& file() const { return m_file; }

    std::vector<Row> rows() const {
        std::vector<Row> result;
        // Ordering by rowid keeps a value's place when edit changes its type and data.
        query(
            "SELECT name, type, data FROM reg_values WHERE root = 2147483649 AND "
            "path = 'Software\\Wendrel' ORDER BY rowid",
            {}, [&](sqlite3_stmt* statement) {
                // SQLite returns a null pointer for an empty blob, and a string must not be built
                // from null even at length zero, hence the "" below.
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 2));
                result.push_back(
                    {reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     sqlite3_column_int(statement, 1),
                     std::string(data != nullptr ? data : "",
                                 static_cast<size_t>(sqlite3_column_bytes(statement, 2)))});
            });
        return result;
    }

    // Without a store file there is no key either.
    bool hasKey() const {
        // Checked first because query does not create a missing file and would fail the test
        // instead of answering no.
        if (!std::filesystem::exists(m_file)) {
            return false;
        }
        bool found = false;
        query("SELECT 1 FROM reg_keys WHERE root = 2147483649 AND path = 'Software\\Wendrel'", {},
              [&](sqlite3_stmt*) { found = true; });
        return found;
    }

    // An edit by hand: the value deleted, or replaced by another type and bytes.
    void edit(const std::string& name, const std::optional<Row>& replacement) const {
        const auto bindName = [&](sqlite3_stmt* statement) {
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        };
        if (!replacement) {
            query("DELETE FROM reg_values WHERE name = ?1", bindName, {});
            return;
        }
        // UPDATE adds no row, so the value must already be stored. The row is found by the name
        // argument; the replacement's own name is not used.
        query("UPDATE reg_values SET type = ?2, data = ?3 WHERE name = ?1",
              [&](sqlite3_stmt* statement) {
                  bindName(statement);
                  sqlite3_bind_int(statement, 2, replacement->type);
                  sqlite3_bind_blob(statement, 3, replacement->data.data(),
                                    static_cast<int>(replacement->data.size()), SQLITE_TRANSIENT);
              },
              {});
    }

    // A copy of the whole store file beside it.
    Snapshot snapshot() const {
        // Two levels up is the temporary store's own folder. The copy's name is fixed, so a second
        // snapshot overwrites the first and both returned paths then lead to the newer one.
        const std::filesystem::path copy = m_file.parent_path().parent_path() / "earlier.sqlite3";
        std::filesystem::copy_file(m_file, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    void restore(const Snapshot& earlier) const {
        std::filesystem::copy_file(earlier, m_file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

  private:
    using Step = std::function<void(sqlite3_stmt*)>;

    // Runs one statement on its own connection: parameters are bound before the first step, then
    // the row callback runs once for each result. Either callback may be empty and is then
    // skipped.
    void query(const char* sql, const Step& bind, const Step& row) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        if (bind) {
            bind(statement);
        }
        int rc = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (row) {
                row(statement);
            }
        }
        // The loop also ends on an error, which shows here. EXPECT rather than ASSERT lets the
        // cleanup below still run.
        EXPECT_EQ(rc, SQLITE_DONE);
        // The statement goes first, since sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    std::filesystem::path m_file;
};

#endif

}  // namespace wendrel::test
