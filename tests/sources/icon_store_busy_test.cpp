// An icon store under a writer that commits back to back, in a process beside the test, each
// commit changing the icons of two pages together: every lookup sees both of one generation.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "sources/icon_lookup.h"
#include "support/icon_stores.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// Icons long enough to lie on overflow pages of their own, so that a read across two commits
// would mix them.
std::string generation(int number) {
    return test::pngBytes(std::to_string(number) + ":" + std::string(40000, 'g'));
}

std::string generationOf(const std::optional<PageIcon>& icon) {
    return icon ? icon->bytes.substr(8, icon->bytes.find(':') - 8) : "none";
}

// The writer: commits generation after generation, checkpointing every few pages as Firefox
// does its own WAL, until it is ended or its time is up.
[[noreturn]] void writeGenerations(const fs::path& file, const char* journalMode) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, journalMode, nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db, 8);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE moz_icons SET data = CAST(?1 AS BLOB)", -1, &update, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int number = 1; std::chrono::steady_clock::now() < deadline; ++number) {
        const std::string bytes = generation(number);
        sqlite3_bind_text(update, 1, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    ::_exit(0);
}

TEST(BusyIconStore, EveryLookupSeesOneGenerationOfTheWriters) {
    const struct {
        const char* label;
        const char* journalMode;
    } cases[] = {
        {"WAL", "PRAGMA journal_mode = WAL"},
        {"rollback journal", "PRAGMA journal_mode = DELETE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const fs::path file = folder.path() / "favicons.sqlite";
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, c.journalMode, nullptr, nullptr, nullptr);
            ASSERT_EQ(sqlite3_exec(db, test::kFirefoxIconSchema, nullptr, nullptr, nullptr),
                      SQLITE_OK);
            test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i", 16,
                                 generation(0));
            test::addFirefoxIcon(db, "https://b.example/", "https://b.example/i", 16,
                                 generation(0));
            sqlite3_close(db);
        }
        const pid_t writer = ::fork();
        if (writer == 0) {
            writeGenerations(file, c.journalMode);
        }
        ASSERT_GT(writer, 0);
        int whole = 0;
        std::set<std::string> seen;
        for (int i = 0; i < 300 || (seen.size() < 3 && i < 30000); ++i) {
            const IconLookup found = lookUpIcons(folder.programPath(), IconStoreFamily::Firefox,
                                                 {"https://a.example/", "https://b.example/"}, 16);
            if (found.read == IconRead::Whole) {
                ++whole;
                EXPECT_EQ(generationOf(found.icons[0]), generationOf(found.icons[1]));
                EXPECT_NE(generationOf(found.icons[0]), "none");
                seen.insert(generationOf(found.icons[0]));
            } else {
                EXPECT_EQ(found.read, IconRead::Busy);
            }
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        EXPECT_GT(whole, 0);
        EXPECT_GE(seen.size(), 3u) << "the lookups saw too few of the writer's commits";
    }
}

}  // namespace
}  // namespace wendrel
