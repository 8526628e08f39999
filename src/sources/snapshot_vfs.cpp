#include "sources/snapshot_vfs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "sources/sqlite_headers.h"

namespace wendrel {

namespace {

constexpr const char* kVfsName = "wendrel-snapshot";

// The snapshot whose connection is being opened on this thread, for the file layer's open.
thread_local const DatabaseSnapshot* t_opening = nullptr;

struct SnapshotFile {
    sqlite3_file base;  // first, as SQLite takes the object for its sqlite3_file
    const DatabaseSnapshot* source;
};

sqlite3_vfs* systemVfs() {
    return sqlite3_vfs_find(nullptr);
}

SnapshotFile& snapshotFile(sqlite3_file* file) {
    return *reinterpret_cast<SnapshotFile*>(file);
}

// Notes the pages a read of the database file covered, with the hash of each page read whole;
// a page read again with other bytes was changed meanwhile.
void notePagesRead(PagesRead& pages, uint32_t pageSize, uint64_t offset, std::string_view bytes,
                   size_t wanted) {
    const uint64_t first = offset / pageSize;
    const uint64_t last = (offset + std::max<size_t>(wanted, 1) - 1) / pageSize;
    for (uint64_t page = first; page <= last; ++page) {
        const auto number = static_cast<uint32_t>(page + 1);
        if (offset % pageSize != 0 || wanted != pageSize || bytes.size() != pageSize) {
            pages.note(number, 0);
            continue;
        }
        pages.note(number, pageHash(bytes));
    }
}

// Reads of the database itself, beneath the WAL; bytes past its end read as zeros.
int readDatabase(const DatabaseSnapshot& source, char* into, int amount, sqlite3_int64 offset) {
    const size_t wanted = static_cast<size_t>(amount);
    const std::optional<size_t> got =
        source.database.read(static_cast<uint64_t>(offset), into, wanted);
    if (!got) {
        return SQLITE_IOERR_READ;
    }
    if (source.pagesReadFromDatabase != nullptr && source.pageSize != 0) {
        notePagesRead(*source.pagesReadFromDatabase, source.pageSize, static_cast<uint64_t>(offset),
                      {into, *got}, wanted);
    }
    std::memset(into + *got, 0, wanted - *got);
    return *got == wanted ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

// The database opens as one with a rollback journal, so SQLite looks for no WAL of its own.
void markRollbackJournal(char* into, int amount, sqlite3_int64 offset) {
    for (const auto at : {static_cast<sqlite3_int64>(kWriteVersionAt),
                          static_cast<sqlite3_int64>(kReadVersionAt)}) {
        if (offset <= at && at < offset + amount && into[at - offset] == 2) {
            into[at - offset] = 1;
        }
    }
}

int snapshotRead(sqlite3_file* handle, void* buffer, int amount, sqlite3_int64 offset) {
    const DatabaseSnapshot& source = *snapshotFile(handle).source;
    char* into = static_cast<char*>(buffer);
    const WalIndex* wal = source.wal != nullptr && source.wal->hasCommit() ? source.wal : nullptr;
    int result = SQLITE_OK;
    for (int done = 0; done < amount;) {
        const sqlite3_int64 at = offset + done;
        int piece = amount - done;
        std::optional<uint64_t> fromWal;
        if (wal != nullptr) {
            const sqlite3_int64 within = at % wal->pageSize;
            piece = static_cast<int>(std::min<sqlite3_int64>(piece, wal->pageSize - within));
            if (const auto frame =
                    wal->lastFrameOf.find(static_cast<uint32_t>(at / wal->pageSize + 1));
                frame != wal->lastFrameOf.end()) {
                fromWal = wal->pageOffset(frame->second) + static_cast<uint64_t>(within);
            }
        }
        if (fromWal) {
            if (!source.walBytes.readExactly(*fromWal, into + done, static_cast<size_t>(piece))) {
                return SQLITE_IOERR_READ;
            }
        } else if (const int read = readDatabase(source, into + done, piece, at);
                   read != SQLITE_OK) {
            if (read != SQLITE_IOERR_SHORT_READ) {
                return read;
            }
            result = read;
        }
        done += piece;
    }
    markRollbackJournal(into, amount, offset);
    return result;
}

int snapshotFileSize(sqlite3_file* handle, sqlite3_int64* size) {
    const DatabaseSnapshot& source = *snapshotFile(handle).source;
    if (source.wal != nullptr && source.wal->hasCommit()) {
        *size = sqlite3_int64{source.wal->databasePages} * source.wal->pageSize;
        return SQLITE_OK;
    }
    const std::optional<uint64_t> now = source.database.size();
    if (!now) {
        return SQLITE_IOERR_FSTAT;
    }
    *size = static_cast<sqlite3_int64>(*now);
    return SQLITE_OK;
}

int snapshotClose(sqlite3_file*) {
    return SQLITE_OK;
}

int refuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int refuseTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int nothingToSync(sqlite3_file*, int) {
    return SQLITE_OK;
}
// No lock is ever taken: the browser that holds the file is never made to wait.
int noLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int noReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
int noFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int sectorSize(sqlite3_file*) {
    return 4096;
}
// Immutable: SQLite then looks for no journal and takes no lock of its own.
int immutable(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

const sqlite3_io_methods kSnapshotMethods = {
    1,
    snapshotClose,
    snapshotRead,
    refuseWrite,
    refuseTruncate,
    nothingToSync,
    snapshotFileSize,
    noLock,
    noLock,
    noReservedLock,
    noFileControl,
    sectorSize,
    immutable,
    nullptr,  // no shared memory: there is no WAL index
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // no memory mapping of a file that the browser may change
    nullptr,
};

// Only the main database opens, from the snapshot's bytes; a journal, a WAL or a temporary file
// never does.
int snapshotOpen(sqlite3_vfs*, sqlite3_filename, sqlite3_file* handle, int flags, int* outFlags) {
    handle->pMethods = nullptr;
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0 || t_opening == nullptr) {
        return SQLITE_CANTOPEN;
    }
    snapshotFile(handle).source = t_opening;
    if (outFlags != nullptr) {
        *outFlags = SQLITE_OPEN_READONLY;
    }
    handle->pMethods = &kSnapshotMethods;
    return SQLITE_OK;
}

int refuseDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}
// No journal, WAL or -shm file is there for SQLite to find.
int nothingThere(sqlite3_vfs*, const char*, int, int* exists) {
    *exists = 0;
    return SQLITE_OK;
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}
void* dlOpen(sqlite3_vfs*, const char*) {
    return nullptr;
}
void dlError(sqlite3_vfs*, int size, char* out) {
    sqlite3_snprintf(size, out, "no extensions");
}
void (*dlSym(sqlite3_vfs*, void*, const char*))(void) {
    return nullptr;
}
void dlClose(sqlite3_vfs*, void*) {}
int randomness(sqlite3_vfs*, int size, char* out) {
    return systemVfs()->xRandomness(systemVfs(), size, out);
}
int sleepFor(sqlite3_vfs*, int microseconds) {
    return systemVfs()->xSleep(systemVfs(), microseconds);
}
int currentTime(sqlite3_vfs*, double* now) {
    return systemVfs()->xCurrentTime(systemVfs(), now);
}
int lastError(sqlite3_vfs*, int, char*) {
    return 0;
}

sqlite3_vfs* snapshotVfs() {
    static sqlite3_vfs vfs = {
        1,
        static_cast<int>(sizeof(SnapshotFile)),
        4096,
        nullptr,
        kVfsName,
        nullptr,
        snapshotOpen,
        refuseDelete,
        nothingThere,
        fullPathname,
        dlOpen,
        dlError,
        dlSym,
        dlClose,
        randomness,
        sleepFor,
        currentTime,
        lastError,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    static std::once_flag registered;
    std::call_once(registered, [] { sqlite3_vfs_register(&vfs, 0); });
    return &vfs;
}

}  // namespace

Connection openSnapshot(const DatabaseSnapshot& snapshot) {
    sqlite3_vfs* vfs = snapshotVfs();
    sqlite3* raw = nullptr;
    t_opening = &snapshot;
    // The name is only SQLite's: the file layer reads the snapshot's own bytes.
    const int opened =
        sqlite3_open_v2("snapshot", &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs->zName);
    t_opening = nullptr;
    Connection connection(raw);
    if (opened != SQLITE_OK) {
        return nullptr;
    }
    return connection;
}

}  // namespace wendrel
