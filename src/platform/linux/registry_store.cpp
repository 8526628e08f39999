#include "platform/linux/registry_store.h"

#include "platform/linux/registry_file.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace wendrel::platform::registry_store {

namespace {

// The schema that users and outside programs rely on, word for word.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys (
  root INTEGER NOT NULL,            -- 2147483649 HKEY_CURRENT_USER, 2147483650 HKEY_LOCAL_MACHINE
  path TEXT NOT NULL COLLATE NOCASE, -- "Software\Wendrel", no leading or trailing backslash
  PRIMARY KEY (root, path));
CREATE TABLE IF NOT EXISTS reg_values (
  root INTEGER NOT NULL,
  path TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,            -- 1 REG_SZ, 4 REG_DWORD, any other number kept as stored
  data BLOB NOT NULL,               -- exactly the bytes Windows would store
  PRIMARY KEY (root, path, name));
)sql";

// Gives back the stored path rather than a bare 1, because the column compares without ASCII case:
// a search for software\wendrel yields Software\Wendrel.
constexpr const char* kSelectKey = "SELECT path FROM reg_keys WHERE root = ?1 AND path = ?2";
constexpr const char* kInsertKey =
    "INSERT INTO reg_keys (root, path) VALUES (?1, ?2) ON CONFLICT (root, path) DO NOTHING";
// Compares a prefix one character longer than ?2 with ?2 and a backslash. For Software the first 9
// characters must be Software\, so SoftwareX is not taken for a subkey. A LIKE pattern would read
// _ and % in key names as wildcards.
constexpr const char* kSelectSubkey =
    "SELECT 1 FROM reg_keys WHERE root = ?1 AND "
    "substr(path, 1, length(?2) + 1) COLLATE NOCASE = ?2 || '\\' LIMIT 1";
constexpr const char* kDeleteKey = "DELETE FROM reg_keys WHERE root = ?1 AND path = ?2";
constexpr const char* kSelectValue =
    "SELECT type, data FROM reg_values WHERE root = ?1 AND path = ?2 AND name = ?3";
// Replaces type and data together; the name keeps the spelling it was first stored with.
constexpr const char* kUpsertValue =
    "INSERT INTO reg_values (root, path, name, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (root, path, name) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr const char* kDeleteValue =
    "DELETE FROM reg_values WHERE root = ?1 AND path = ?2 AND name = ?3";
constexpr const char* kDeleteKeyValues = "DELETE FROM reg_values WHERE root = ?1 AND path = ?2";

std::atomic<std::chrono::milliseconds::rep> busyTimeoutMs{kBusyTimeout.count()};

// Internal outcomes that never leave this file.
constexpr LONG kNoStore = -100;  // there is no store file yet
constexpr LONG kDamaged = -101;  // the file is not a store this program can use

// How far open may go in making a store. SQLite is asked for reading and writing in all three
// cases.
enum class Access {
    Read,    // never creates anything
    Modify,  // changes an existing store only
    Create,  // creates the folder and the file when they are missing
};

LONG statusOf(int rc) {
    // The low byte is the primary code. An extended code such as SQLITE_BUSY_SNAPSHOT, 517 or 5 +
    // 2 * 256, is thereby treated as SQLITE_BUSY, 5.
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return ERROR_SUCCESS;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return kDamaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ERROR_LOCK_VIOLATION;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return ERROR_ACCESS_DENIED;
        case SQLITE_FULL:
            return ERROR_DISK_FULL;
        case SQLITE_NOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_TOOBIG:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

// Owns one prepared statement and remembers the first failure in m_rc. Callers can therefore bind
// without checking and look only at step, which returns that failure without running anything.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // After a failed prepare the pointer is still null, which sqlite3_finalize accepts.
    ~Statement() { sqlite3_finalize(m_statement); }

    bool prepared() const { return m_rc == SQLITE_OK; }
    LONG prepareStatus() const { return statusOf(m_rc); }

    // After a failed prepare this gives SQLITE_MISUSE, which keep drops in favour of the earlier
    // error.
    void bind(int index, int64_t number) { keep(sqlite3_bind_int64(m_statement, index, number)); }
    void bindText(int index, std::string_view text) {
        // SQLite takes the length as an int. A larger size could turn negative, and a negative
        // length means reading up to a NUL.
        if (text.size() > INT_MAX) {
            keep(SQLITE_TOOBIG);
            return;
        }
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string need not outlive
        // this call.
        keep(sqlite3_bind_text(m_statement, index, nonNull(text), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT));
    }
    // A zero-length blob needs a pointer that is not null, or SQLite binds NULL instead.
    void bindBlob(int index, std::string_view bytes) {
        if (bytes.size() > INT_MAX) {
            keep(SQLITE_TOOBIG);
            return;
        }
        keep(sqlite3_bind_blob(m_statement, index, nonNull(bytes), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT));
    }

    // SQLITE_ROW, SQLITE_DONE or the failure of preparing, binding or stepping.
    int step() {
        if (m_rc != SQLITE_OK) {
            return m_rc;
        }
        const int rc = sqlite3_step(m_statement);
        // ROW and DONE are not kept as failures, so step can be called again for the next row.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            m_rc = rc;
        }
        return rc;
    }

    // The column readers are meaningful only after step has returned SQLITE_ROW.
    int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string bytes(int column) const {
        // The pointer is fetched before the size, the order SQLite advises, and the bytes are
        // copied because the next step or the finalize ends their life. A zero-length blob comes
        // back as a null pointer and gives an empty string.
        const void* data = sqlite3_column_blob(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
    }

  private:
    // Text needs this as well: a null pointer would bind NULL, and a comparison with NULL matches
    // no row.
    static const char* nonNull(std::string_view bytes) {
        return bytes.data() != nullptr ? bytes.data() : "";
    }
    void keep(int rc) {
        if (m_rc == SQLITE_OK && rc != SQLITE_OK) {
            m_rc = rc;
        }
    }

    sqlite3_stmt* m_statement = nullptr;
    int m_rc = SQLITE_OK;
};

// The status of a statement that has been stepped to its end.
LONG run(Statement& statement) {
    // One step is enough, since an INSERT or DELETE that returns no rows runs to its end in it.
    const int rc = statement.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? ERROR_SUCCESS : statusOf(rc);
}

class Connection {
  public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Needed after a failed open too, because SQLite can return a handle along with the error. A
    // null handle is ignored.
    ~Connection() { sqlite3_close_v2(m_db); }

    LONG open(const std::string& file, Access access) {
        if (file.empty()) {
            return access == Access::Create ? ERROR_ACCESS_DENIED : kNoStore;
        }
        if (access == Access::Create) {
            if (const LONG status = makeStoreFile(file); status != ERROR_SUCCESS) {
                return status;
            }
        } else if (storeFileMissing(file)) {
            return kNoStore;
        }
        const int rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            return statusOf(rc);
        }
        sqlite3_busy_timeout(m_db, static_cast<int>(busyTimeoutMs.load()));
        // SQLite falls back to reading alone when the file is write-protected.
        if (access != Access::Read && sqlite3_db_readonly(m_db, "main") == 1) {
            return ERROR_ACCESS_DENIED;
        }
        return checkSchema();
    }

    sqlite3* db() const { return m_db; }
    bool hasKeys() const { return m_hasKeys; }
    bool hasValues() const { return m_hasValues; }
    // A write has made the schema, so later calls on this connection find both tables.
    void tablesMade() { m_hasKeys = m_hasValues = true; }

  private:
    // Finds which tables exist, and counts a file whose tables do not take this program's
    // statements as damaged, so that it is kept aside rather than failing every start.
    LONG checkSchema() {
        Statement tables(m_db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                         "name IN ('reg_keys', 'reg_values')");
        int rc = 0;
        while ((rc = tables.step()) == SQLITE_ROW) {
            const std::string name = tables.bytes(0);
            m_hasKeys = m_hasKeys || name == "reg_keys";
            m_hasValues = m_hasValues || name == "reg_values";
        }
        if (rc != SQLITE_DONE) {
            return statusOf(rc);
        }
        // Statements are tried only against a table that exists, so a store with one table or none
        // is not taken for damaged.
        const bool keysFit =
            !m_hasKeys || fits({kSelectKey, kInsertKey, kSelectSubkey, kDeleteKey});
        const bool valuesFit =
            !m_hasValues || fits({kSelectValue, kUpsertValue, kDeleteValue, kDeleteKeyValues});
        return keysFit && valuesFit ? ERROR_SUCCESS : kDamaged;
    }

    // Preparing checks table columns and conflict targets without running anything; a reg_keys
    // without its primary key fails on kInsertKey, for instance. A lock met on the way says
    // nothing about the tables and does not count against them.
    bool fits(std::initializer_list<const char*> statements) const {
        for (const char* sql : statements) {
            Statement statement(m_db, sql);
            if (!statement.prepared() && statement.prepareStatus() != ERROR_LOCK_VIOLATION) {
                return false;
            }
        }
        return true;
    }

    sqlite3* m_db = nullptr;
    bool m_hasKeys = false;
    bool m_hasValues = false;
};

using Work = std::function<LONG(Connection&)>;

// The calls of one thread gathered into one transaction on one connection.
struct Group {
    // withStore compares this with the file it is asked for; a call for another file runs outside
    // the group.
    std::string file;
    Connection connection;
    LONG failure = ERROR_SUCCESS;  // once set, every call of the group fails with it
};

// One group per thread: calls from other threads open their own connections and do not slip into
// this transaction.
thread_local std::unique_ptr<Group> t_group;

// A span in which a held file is waited for once (see beginWaitOnce).
struct WaitOnce {
    bool waitedInVain = false;
};

thread_local std::optional<WaitOnce> t_waitOnce;

bool waitedInVainBefore() {
    return t_waitOnce && t_waitOnce->waitedInVain;
}

void noteWait(LONG status) {
    // Nothing but a lock sets the mark, and it stays set until endWaitOnce.
    if (t_waitOnce && status == ERROR_LOCK_VIOLATION) {
        t_waitOnce->waitedInVain = true;
    }
}

LONG inGroup(Group& group, const Work& work) {
    if (group.failure != ERROR_SUCCESS) {
        return group.failure;
    }
    const LONG status = work(group.connection);
    // After some failures (a full disk, an I/O error) SQLite undoes the whole transaction by
    // itself; a later call would then write on its own, outside the group.
    if (sqlite3_get_autocommit(group.connection.db()) != 0) {
        // Autocommit being on means that the transaction is gone. The group is then failed even if
        // this piece of work reported success.
        group.failure = status != ERROR_SUCCESS ? status : ERROR_REGISTRY_IO_FAILED;
    }
    // The file is not moved aside here, because the group's connection still has it open.
    return status == kDamaged ? ERROR_BADDB : status;
}

// Runs the work on a fresh connection. A damaged file is closed, moved aside, and the work runs
// once more as on a first run.
LONG withStore(const std::string& file, Access access, const Work& work) {
    // Comes before the wait mark, because a working group already holds the write lock and has
    // nothing to wait for.
    if (t_group && t_group->file == file) {
        return inGroup(*t_group, work);
    }
    // With a timeout of 2000 ms, ten calls against a held file could take 20 seconds; inside a
    // wait-once span only the first one waits.
    if (waitedInVainBefore()) {
        return ERROR_LOCK_VIOLATION;
    }
    // On damage the first pass moves the file away and the second finds none: a read then ends
    // with ERROR_FILE_NOT_FOUND, while a creating write starts a new store. Damage in both passes
    // gives ERROR_BADDB.
    for (int attempt = 0; attempt < 2; ++attempt) {
        LONG status = ERROR_SUCCESS;
        {
            // The inner block closes the database before moveAside renames it; SQLite must not
            // have a file open while it is renamed.
            Connection connection;
            status = connection.open(file, access);
            if (status == ERROR_SUCCESS) {
                status = work(connection);
            }
        }
        if (status == kNoStore) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (status != kDamaged) {
            noteWait(status);
            return status;
        }
        if (!moveAside(file)) {
            return ERROR_BADDB;
        }
    }
    return ERROR_BADDB;
}

LONG exec(sqlite3* db, const char* sql) {
    // sqlite3_exec runs the statements of sql in turn and stops at the first failure.
    return statusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// One write: all of it or, on any failure, none of it. Inside a group it is a savepoint of the
// group's transaction, so that it still fails alone.
LONG inTransaction(Connection& connection, const std::function<LONG()>& work) {
    sqlite3* db = connection.db();
    // Autocommit is off while a transaction is open, and here that means a group's.
    const bool grouped = sqlite3_get_autocommit(db) == 0;
    // IMMEDIATE takes the write lock at once, so two copies wait for each other instead of
    // failing when both try to turn a read into a write.
    if (const LONG status = exec(db, grouped ? "SAVEPOINT registry_write" : "BEGIN IMMEDIATE");
        status != ERROR_SUCCESS) {
        return status;
    }
    // The tables are made inside the transaction, so a first write that fails leaves none behind.
    LONG status = exec(db, kSchema);
    if (status == ERROR_SUCCESS) {
        status = work();
    }
    if (status == ERROR_SUCCESS) {
        status = exec(db, grouped ? "RELEASE registry_write" : "COMMIT");
    }
    if (status != ERROR_SUCCESS) {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, hence the RELEASE
        // after it; a plain ROLLBACK would end the whole group. The result is ignored, so the
        // caller gets the status of the step that failed first.
        exec(db, grouped ? "ROLLBACK TO registry_write; RELEASE registry_write" : "ROLLBACK");
    } else {
        // Only after success, since a rollback also takes back tables made in this transaction.
        connection.tablesMade();
    }
    return status;
}

// The key's path as stored, or 2 when the key does not exist. Needs the keys table.
LONG storedKeyPath(Connection& connection, HKEY root, const std::string& path,
                   std::string& stored) {
    // A root has no row of its own and counts as existing.
    if (path.empty()) {
        stored.clear();
        return ERROR_SUCCESS;
    }
    Statement select(connection.db(), kSelectKey);
    select.bind(1, static_cast<int64_t>(root));
    select.bindText(2, path);
    const int rc = select.step();
    if (rc == SQLITE_ROW) {
        stored = select.bytes(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : statusOf(rc);
}

}  // namespace

void setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs = timeout.count();
}

LONG keyExists(const std::string& file, HKEY root, const std::string& path) {
    // Roots exist even without a store file, so this is answered without touching the disk.
    if (path.empty()) {
        return ERROR_SUCCESS;
    }
    return withStore(file, Access::Read, [&](Connection& connection) -> LONG {
        // Without the table kSelectKey would fail to prepare, and an empty store would look like
        // an I/O failure.
        if (!connection.hasKeys()) {
            return ERROR_FILE_NOT_FOUND;
        }
        std::string stored;
        return storedKeyPath(connection, root, path, stored);
    });
}

// Adds the key with every missing ancestor: for Software\Wendrel\View the loop inserts Software,
// then Software\Wendrel, then the whole path once cut is npos. The path must not be empty, or a
// row with an empty path would be stored; RegCreateKeyExA meets this because keyExists accepts a
// root beforehand.
LONG createKey(const std::string& file, HKEY root, const std::string& path, bool* created) {
    bool added = false;
    const LONG status = withStore(file, Access::Create, [&](Connection& connection) {
        return inTransaction(connection, [&]() -> LONG {
            // withStore may run this work a second time after moving a damaged file aside, so the
            // first run's result is cleared.
            added = false;
            for (std::string::size_type cut = path.find('\\');; cut = path.find('\\', cut + 1)) {
                Statement insert(connection.db(), kInsertKey);
                insert.bind(1, static_cast<int64_t>(root));
                insert.bindText(2, std::string_view(path).substr(0, cut));
                if (const LONG inserted = run(insert); inserted != ERROR_SUCCESS) {
                    return inserted;
                }
                // Overwritten on each pass, so the final value speaks of the full path alone: 1
                // row for a new key, 0 when ON CONFLICT skipped it.
                added = sqlite3_changes(connection.db()) > 0;
                if (cut == std::string::npos) {
                    return ERROR_SUCCESS;
                }
            }
        });
    });
    // added may be true although the commit failed, so the status is checked as well.
    if (created != nullptr) {
        *created = status == ERROR_SUCCESS && added;
    }
    return status;
}

LONG queryValue(const std::string& file, HKEY root, const std::string& path,
                const std::string& name, StoredValue& value) {
    return withStore(file, Access::Read, [&](Connection& connection) -> LONG {
        if (!connection.hasValues()) {
            return ERROR_FILE_NOT_FOUND;
        }
        Statement select(connection.db(), kSelectValue);
        select.bind(1, static_cast<int64_t>(root));
        select.bindText(2, path);
        select.bindText(3, name);
        const int rc = select.step();
        // A missing key and a missing value look alike here, and value is left untouched for both.
        if (rc != SQLITE_ROW) {
            return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : statusOf(rc);
        }
        value.type = static_cast<DWORD>(select.integer(0));
        value.data = select.bytes(1);
        return ERROR_SUCCESS;
    });
}

LONG setValue(const std::string& file, HKEY root, const std::string& path, const std::string& name,
              DWORD type, std::string_view data) {
    return withStore(file, Access::Create, [&](Connection& connection) {
        return inTransaction(connection, [&]() -> LONG {
            std::string stored;
            const LONG status = storedKeyPath(connection, root, path, stored);
            if (status != ERROR_SUCCESS) {
                // The caller held a handle to this key, so its absence means it was deleted in the
                // meantime. The store file may be created by this call, but the key is not.
                return status == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : status;
            }
            Statement upsert(connection.db(), kUpsertValue);
            upsert.bind(1, static_cast<int64_t>(root));
            // Uses the spelling of the key's row, so new values match it whatever case the handle
            // was opened with.
            upsert.bindText(2, stored);
            upsert.bindText(3, name);
            upsert.bind(4, static_cast<int64_t>(type));
            upsert.bindBlob(5, data);
            return run(upsert);
        });
    });
}

LONG deleteValue(const std::string& file, HKEY root, const std::string& path,
                 const std::string& name) {
    return withStore(file, Access::Modify, [&](Connection& connection) -> LONG {
        // Checked before inTransaction, which would otherwise create the tables just to find
        // nothing in them.
        if (!connection.hasValues()) {
            return ERROR_FILE_NOT_FOUND;
        }
        return inTransaction(connection, [&]() -> LONG {
            Statement remove(connection.db(), kDeleteValue);
            remove.bind(1, static_cast<int64_t>(root));
            remove.bindText(2, path);
            remove.bindText(3, name);
            if (const LONG status = run(remove); status != ERROR_SUCCESS) {
                return status;
            }
            // No row removed is reported as a failure, so inTransaction rolls back; inside a group
            // only this savepoint is undone.
            return sqlite3_changes(connection.db()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG deleteKey(const std::string& file, HKEY root, const std::string& path) {
    return withStore(file, Access::Modify, [&](Connection& connection) -> LONG {
        if (!connection.hasKeys()) {
            return ERROR_FILE_NOT_FOUND;
        }
        return inTransaction(connection, [&]() -> LONG {
            std::string stored;
            if (const LONG status = storedKeyPath(connection, root, path, stored);
                status != ERROR_SUCCESS) {
                return status;
            }
            Statement subkey(connection.db(), kSelectSubkey);
            subkey.bind(1, static_cast<int64_t>(root));
            subkey.bindText(2, stored);
            const int rc = subkey.step();
            // A key that still has subkeys is refused. The write lock is already held, so no other
            // copy can add one between this check and the deletion.
            if (rc == SQLITE_ROW) {
                return ERROR_ACCESS_DENIED;
            }
            if (rc != SQLITE_DONE) {
                return statusOf(rc);
            }
            // No foreign key links the tables, so the values are removed explicitly; left behind,
            // they would reappear when a key of the same path is created again.
            for (const char* sql : {kDeleteKeyValues, kDeleteKey}) {
                Statement remove(connection.db(), sql);
                remove.bind(1, static_cast<int64_t>(root));
                remove.bindText(2, stored);
                if (const LONG status = run(remove); status != ERROR_SUCCESS) {
                    return status;
                }
            }
            return ERROR_SUCCESS;
        });
    });
}

// True means that the caller must call endGroup, even if the group could not start: its calls then
// fail at once and do not write one by one outside it. False means that a group is already open on
// this thread or that there is no usable store, and the calls then run singly and can create or
// replace the file.
bool beginGroup(const std::string& file) {
    if (t_group) {
        return false;
    }
    auto group = std::make_unique<Group>();
    group->file = file;
    // No connection is opened in this case, so db() stays null, which endGroup allows for.
    if (waitedInVainBefore()) {
        group->failure = ERROR_LOCK_VIOLATION;
        t_group = std::move(group);
        return true;
    }
    LONG status = group->connection.open(file, Access::Modify);
    if (status == kNoStore || status == kDamaged) {
        return false;
    }
    if (status == ERROR_SUCCESS) {
        // Takes the write lock for the whole group, so other writers wait until endGroup; long
        // work inside a group can outlast their timeout.
        status = exec(group->connection.db(), "BEGIN IMMEDIATE");
    }
    noteWait(status);
    group->failure = status;
    t_group = std::move(group);
    return true;
}

LONG endGroup() {
    // Moved out first, so the thread has no group any more whichever way this returns, and the
    // connection closes with the local pointer.
    const std::unique_ptr<Group> group = std::move(t_group);
    if (!group) {
        return ERROR_INVALID_HANDLE;
    }
    sqlite3* db = group->connection.db();
    LONG status = group->failure;
    if (status == ERROR_SUCCESS) {
        status = exec(db, "COMMIT");
    }
    // A transaction is still open here after a failed COMMIT, for example. db is null when the
    // group never opened the file.
    if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
        exec(db, "ROLLBACK");
    }
    return status;
}

bool beginWaitOnce() {
    // Spans do not nest: the outer one keeps its mark, and the caller that gets false must not end
    // it.
    if (t_waitOnce) {
        return false;
    }
    t_waitOnce.emplace();
    return true;
}

void endWaitOnce() {
    t_waitOnce.reset();
}

}  // namespace wendrel::platform::registry_store
