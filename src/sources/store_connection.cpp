#include "sources/store_connection.h"

#include "sources/sqlite_statement.h"

namespace wendrel {

namespace {

using Clock = StoreClock;

// Nothing is written anywhere, not even a temporary file. SQLite's own small page cache is kept:
// a page read again comes from the system's cache into memory already in use, which costs less
// than filling a large cache of fresh memory with each read.
constexpr const char* kConnectionSetup = "PRAGMA temp_store = MEMORY";

void distrustSchema(sqlite3* connection, const Clock::time_point* deadline, int maxFieldBytes) {
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, maxFieldBytes);
    sqlite3_progress_handler(
        connection, kStepsBetweenLooks,
        [](void* until) {
            return Clock::now() >= *static_cast<const Clock::time_point*>(until) ? 1 : 0;
        },
        const_cast<Clock::time_point*>(deadline));
}

}  // namespace

Connection openDistrusted(const DatabaseSnapshot& snapshot, const Clock::time_point& deadline,
                          StoreRead& fault, int maxFieldBytes) {
    Connection connection = openSnapshot(snapshot);
    if (!connection) {
        fault = StoreRead::Damaged;
        return nullptr;
    }
    distrustSchema(connection.get(), &deadline, maxFieldBytes);
    if (const int rc = sqlite3_exec(connection.get(), kConnectionSetup, nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        fault = faultOf(rc);
        return nullptr;
    }
    return connection;
}

Connection openChecked(const DatabaseSnapshot& snapshot, const Clock::time_point& deadline,
                       SchemaCheck check, StoreRead& fault, int maxFieldBytes) {
    Connection connection = openDistrusted(snapshot, deadline, fault, maxFieldBytes);
    if (!connection) {
        return nullptr;
    }
    if (const StoreRead schema = check(connection.get()); schema != StoreRead::Whole) {
        fault = schema;
        return nullptr;
    }
    if (const int rc = sqlite3_exec(connection.get(), "BEGIN", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        fault = faultOf(rc);
        return nullptr;
    }
    return connection;
}

}  // namespace wendrel
