#include "places_holder.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace wendrel::bench {

namespace {

constexpr int kAnswerWaitMs = 10000;

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t largestPlaceId(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int64_t largest = 0;
    if (sqlite3_prepare_v2(db, "SELECT max(id) FROM moz_places", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        largest = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return largest;
}

// One visit to the place, in one transaction, as Firefox records it.
bool commitVisit(sqlite3* db, int64_t place) {
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    bool done =
        run(db, "BEGIN IMMEDIATE") &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, "
                           "visit_type, session) VALUES (0, ?1, ?2, 1, 0)",
                           -1, &insert, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "UPDATE moz_places SET visit_count = visit_count + 1, "
                           "last_visit_date = ?2 WHERE id = ?1",
                           -1, &update, nullptr) == SQLITE_OK;
    for (sqlite3_stmt* statement : {insert, update}) {
        done = done && sqlite3_bind_int64(statement, 1, place) == SQLITE_OK &&
               sqlite3_bind_int64(statement, 2, now) == SQLITE_OK &&
               sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    return run(db, done ? "COMMIT" : "ROLLBACK") && done;
}

// The holder's side: answers 'y' once it holds the store, then one byte a visit asked.
[[noreturn]] void holdAndVisit(const char* file, int asked, int answer) {
    sqlite3* db = nullptr;
    bool held = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                run(db,
                    "PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0;"
                    "BEGIN IMMEDIATE; COMMIT;");
    const int64_t places = held ? largestPlaceId(db) : 0;
    held = held && places > 0;
    char reply = held ? 'y' : 'n';
    int64_t visits = 0;
    char byte = 0;
    while (write(answer, &reply, 1) == 1 && held && read(asked, &byte, 1) == 1) {
        reply = commitVisit(db, 1 + (visits++ * 7) % places) ? 'y' : 'n';
    }
    sqlite3_close(db);
    _exit(0);
}

}  // namespace

PlacesHolder::PlacesHolder(const std::string& file) {
    int ask[2];
    int answer[2];
    if (pipe(ask) != 0) {
        return;
    }
    if (pipe(answer) != 0) {
        close(ask[0]);
        close(ask[1]);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        close(ask[1]);
        close(answer[0]);
        holdAndVisit(file.c_str(), ask[0], answer[1]);
    }
    close(ask[0]);
    close(answer[1]);
    m_ask = ask[1];
    m_answer = answer[0];
    if (m_pid > 0) {
        pollfd ready{m_answer, POLLIN, 0};
        char reply = 0;
        m_held =
            poll(&ready, 1, kAnswerWaitMs) == 1 && read(m_answer, &reply, 1) == 1 && reply == 'y';
    }
}

PlacesHolder::~PlacesHolder() {
    close(m_ask);
    close(m_answer);
    if (m_pid <= 0) {
        return;
    }
    // The holder ends at the closed pipe; one that does not is ended within the bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool PlacesHolder::visit() {
    const char byte = 'v';
    pollfd ready{m_answer, POLLIN, 0};
    char reply = 0;
    return m_held && write(m_ask, &byte, 1) == 1 && poll(&ready, 1, kAnswerWaitMs) == 1 &&
           read(m_answer, &reply, 1) == 1 && reply == 'y';
}

}  // namespace wendrel::bench
