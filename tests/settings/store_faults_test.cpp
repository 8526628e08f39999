#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_size_limit.h"
#include "platform/linux/registry_store.h"
#include "settings/fake_window.h"
#include "settings/settings_store.h"
#include "settings/settings_variables.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// The settings key's values as name and printable form, the number or the quoted text; a long
// text shows its size and its first characters.
using StoredValues = std::map<std::string, std::string>;

std::string printable(const std::string& text) {
    if (text.size() <= 60) {
        return '"' + text + '"';
    }
    std::string shown = "<";
    shown.append(std::to_string(text.size())).append(" bytes: ").append(text, 0, 20);
    return shown.append("...>");
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The store file as an outside program sees it through SQLite itself.
class StoreFile {
  public:
    explicit StoreFile(fs::path file) : m_file(std::move(file)) {}

    // What PRAGMA integrity_check answers: "ok" for a sound database.
    std::string integrity() const {
        std::string answer;
        query("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
            answer += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        });
        return answer;
    }

    StoredValues values() const {
        StoredValues result;
        query(
            "SELECT name, type, data FROM reg_values WHERE root = 2147483649 AND "
            "path = 'Software\\Wendrel'",
            [&](sqlite3_stmt* row) {
                const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(row, 2));
                const int size = sqlite3_column_bytes(row, 2);
                std::string shown;
                if (sqlite3_column_int(row, 1) == 4 && size == 4) {
                    shown = std::to_string(
                        static_cast<int32_t>(uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                             uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24));
                } else {
                    std::string text(reinterpret_cast<const char*>(data), size);
                    if (!text.empty() && text.back() == '\0') {
                        text.pop_back();
                    }
                    shown = printable(text);
                }
                result[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] = shown;
            });
        return result;
    }

  private:
    void query(const char* sql, const std::function<void(sqlite3_stmt*)>& row) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        int rc = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            row(statement);
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    fs::path m_file;
};

using test::FakeWindow;

// What one running copy of the program holds at its shut-down. Copies 0 and 1 differ in every
// value; copy 2, the values stored before, shares copy 0's options only.
struct Copy {
    SettingsVariables variables;
    int top;
    int left;
    int width;

    FakeWindow window(bool minimized) const {
        return FakeWindow(static_cast<float>(top), static_cast<float>(left),
                          static_cast<float>(width), minimized);
    }
};

Copy copy(int which, const std::string& longText = {}) {
    Copy c{};
    SettingsVariables& v = c.variables;
    const bool one = which == 1;
    const std::u16string tag = which == 0 ? u"zero" : one ? u"one" : u"earlier";
    v.SearchMode = one ? OPT_BY_BOTH : OPT_BY_URL;
    v.SortMode = one ? OPT_BY_URL : OPT_BY_NAME;
    v.LaunchMode = one ? OPT_QUIT : OPT_MINIMIZE;
    v.TrayMode = one ? OPT_TRAY : OPT_NOTHING;
    const int16_t yes = one ? OPT_NO : OPT_YES;
    const int16_t no = one ? OPT_YES : OPT_NO;
    v.DoMSIE = v.DoNetscape = v.DoOpera = yes;
    v.DoMSIEEx = v.DoNetscapeEx = v.DoOperaEx = no;
    v.MSIEAlt = u"\\" + tag + u"\\Favorites\\";
    v.NetscapeMain = u"\\" + tag + u"\\bookmarks.html";
    v.NetscapeAlt = u"\\" + tag + u"\\other.html";
    v.OperaMain = u"\\" + tag + u"\\opera6.adr";
    v.OperaAlt = longText.empty() ? u"\\" + tag + u"\\other.adr" : test::u16(longText);
    c.top = 100 + 300 * which;
    c.left = 200 + 300 * which;
    c.width = 3000 + 3000 * which;
    return c;
}

// The store after the copy's shut-down save: the fifteen values, and the place from the copy
// when its window was shown or from the copy that saved the place before.
StoredValues storedForm(const Copy& c, const Copy& placeFrom) {
    const SettingsVariables& v = c.variables;
    StoredValues stored{{"Present", "1"}};
    const std::pair<const char*, int16_t> options[] = {
        {"Function", v.SearchMode},   {"Sort", v.SortMode},
        {"Launch", v.LaunchMode},     {"Tray", v.TrayMode},
        {"DoMSIE", v.DoMSIE},         {"DoMSIEEx", v.DoMSIEEx},
        {"DoNetscape", v.DoNetscape}, {"DoNetscapeEx", v.DoNetscapeEx},
        {"DoOpera", v.DoOpera},       {"DoOperaEx", v.DoOperaEx}};
    for (const auto& [name, value] : options) {
        stored[name] = std::to_string(value);
    }
    const std::pair<const char*, const std::u16string*> texts[] = {
        {"MSIEAlt", &v.MSIEAlt},
        {"NetscapeMain", &v.NetscapeMain},
        {"NetscapeAlt", &v.NetscapeAlt},
        {"OperaMain", &v.OperaMain},
        {"OperaAlt", &v.OperaAlt}};
    for (const auto& [name, value] : texts) {
        stored[name] = printable(test::u8(*value));
    }
    stored["Top"] = std::to_string(placeFrom.top);
    stored["Left"] = std::to_string(placeFrom.left);
    stored["Width"] = std::to_string(placeFrom.width);
    return stored;
}

// The variables as a later start loads them, in the stored form's terms.
std::string loaded(const SettingsVariables& v) {
    std::string out;
    for (const int n : {v.SearchMode, v.SortMode, v.LaunchMode, v.TrayMode, v.DoMSIE, v.DoMSIEEx,
                        v.DoNetscape, v.DoNetscapeEx, v.DoOpera, v.DoOperaEx}) {
        out += std::to_string(n) + ' ';
    }
    for (const std::u16string* t :
         {&v.MSIEAlt, &v.NetscapeMain, &v.NetscapeAlt, &v.OperaMain, &v.OperaAlt}) {
        out += printable(test::u8(*t)) + ' ';
    }
    return out;
}

// Another program that holds the store, as the sqlite3 shell does inside a transaction, from
// its construction until release().
class StoreHolder {
  public:
    StoreHolder(const fs::path& file, const char* lock) {
        int locked[2];
        int release[2];
        if (::pipe(locked) != 0 || ::pipe(release) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_exec(db, lock, nullptr, nullptr, nullptr) != SQLITE_OK) {
                ::_exit(1);
            }
            if (::write(locked[1], "l", 1) != 1) {
                ::_exit(2);
            }
            pollfd done{release[0], POLLIN, 0};
            ::poll(&done, 1, 120000);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        m_release = release[1];
        char byte = 0;
        pollfd ready{locked[0], POLLIN, 0};
        m_holding = ::poll(&ready, 1, 10000) == 1 && ::read(locked[0], &byte, 1) == 1;
        ::close(locked[0]);
    }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;
    ~StoreHolder() { release(); }

    bool holding() const { return m_holding; }
    // Lets go of the store; the holder's exit status.
    int release() {
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
        }
        if (m_pid <= 0) {
            return -1;
        }
        const int status = test::waitForChild(m_pid, std::chrono::seconds(30));
        m_pid = -1;
        return status;
    }

  private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

class StoreFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        useConfigFolder(config.path());
        platform::registry_store::setBusyTimeout(test::kShortStoreWait);
    }
    void TearDown() override {
        test::testSettings = SettingsVariables{};
        platform::registry_store::setBusyTimeout(platform::registry_store::kBusyTimeout);
    }

    void useConfigFolder(const fs::path& folder) {
        m_configFolder = folder;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    fs::path storeFolder() const { return m_configFolder / "wendrel"; }
    fs::path storeFile() const { return storeFolder() / "registry.sqlite3"; }
    StoreFile store() const { return StoreFile(storeFile()); }

    // A start (the first run on a fresh store), then a normal shut-down with the copy's values
    // and its window's place, whatever the start loaded.
    void install(const Copy& c) const {
        test::testSettings = SettingsVariables{};
        FakeWindow window = c.window(false);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        test::testSettings = c.variables;
        saveSettingsAtShutdown(test::testSettings, c.window(false));
        ASSERT_EQ(store().values(), storedForm(c, c));
    }

    // A later start: what it loads from the store.
    static std::string start() {
        test::testSettings = SettingsVariables{};
        FakeWindow window(0, 0, 0, false);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        return loaded(test::testSettings);
    }

    static void shutDown(const Copy& c) {
        test::testSettings = c.variables;
        saveSettingsAtShutdown(test::testSettings, c.window(false));
    }

    test::TemporaryStore config;

  private:
    fs::path m_configFolder;
};

TEST_F(StoreFaults, TwoCopiesShuttingDownAtOnceLeaveOneCopysValuesWhole) {
    const Copy copies[] = {copy(0), copy(1)};
    const Copy earlier = copy(2);
    const struct {
        const char* label;
        bool minimized;
        int rounds;
    } cases[] = {
        {"both windows shown: eighteen values each", false, 100},
        {"both windows minimized: fifteen values each", true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        install(earlier);
        int lastWinner = -1;
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(round);
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            pid_t children[2];
            for (int which = 0; which < 2; ++which) {
                children[which] = ::fork();
                if (children[which] == 0) {
                    ::close(go[1]);
                    test::testSettings = copies[which].variables;
                    const FakeWindow window = copies[which].window(c.minimized);
                    // Both wait for the same moment: the end of the pipe.
                    pollfd ready{go[0], POLLIN, 0};
                    ::poll(&ready, 1, 10000);
                    saveSettingsAtShutdown(test::testSettings, window);
                    ::_exit(0);
                }
                ASSERT_GT(children[which], 0);
            }
            ::close(go[0]);
            ::close(go[1]);
            for (const pid_t child : children) {
                ASSERT_EQ(test::waitForChild(child, std::chrono::seconds(60)), 0);
            }
            ASSERT_EQ(store().integrity(), "ok");
            const StoredValues stored = store().values();
            lastWinner = -1;
            for (int which = 0; which < 2; ++which) {
                if (stored == storedForm(copies[which], c.minimized ? earlier : copies[which])) {
                    lastWinner = which;
                }
            }
            ASSERT_NE(lastWinner, -1) << ::testing::PrintToString(stored);
        }
        EXPECT_EQ(start(), loaded(copies[lastWinner].variables));
    }
}

// Runs the work as an ordinary user, since root may write wherever it likes.
int asOrdinaryUser(const fs::path& owned, const std::function<int()>& work) {
    if (::geteuid() != 0) {
        return test::runInChild(work, std::chrono::seconds(120));
    }
    constexpr uid_t kNobody = 65534;
    std::vector<fs::path> paths = {owned};
    for (const auto& entry : fs::recursive_directory_iterator(owned)) {
        paths.push_back(entry.path());
    }
    for (const fs::path& path : paths) {
        EXPECT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
    }
    return test::runInChild(
        [&] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                return 255;
            }
            return work();
        },
        std::chrono::seconds(120));
}

TEST_F(StoreFaults, AReadOnlyStoreFolderKeepsTheStoreAsItWas) {
    install(copy(0));
    const std::string before = fileBytes(storeFile());
    ASSERT_EQ(::chmod(storeFolder().c_str(), 0500), 0);
    EXPECT_EQ(asOrdinaryUser(config.path(),
                             [] {
                                 shutDown(copy(1));
                                 return 0;
                             }),
              0);
    EXPECT_EQ(fileBytes(storeFile()), before);
    EXPECT_FALSE(fs::exists(storeFolder() / "registry.sqlite3-journal"));
    EXPECT_EQ(start(), loaded(copy(0).variables));
}

// A text of many pages, so that saving it needs room that a full disk does not have while the
// short values fit in the pages already there.
std::string longPath(char tag) {
    return std::string("\\") + tag + std::string(300000, 'p');
}

// A small file system of its own, so that filling it touches nothing else; unmounted at the end.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const fs::path& folder) : m_folder(folder) {
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=1m,mode=0700") == 0;
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return m_mounted; }

    // Fills the file system up to the room left.
    void fill(const fs::path& filler, size_t roomLeft) const {
        struct statvfs info {};
        ASSERT_EQ(::statvfs(m_folder.c_str(), &info), 0);
        const size_t free = static_cast<size_t>(info.f_bavail) * info.f_frsize;
        ASSERT_GT(free, roomLeft);
        std::ofstream(filler, std::ios::binary) << std::string(free - roomLeft, 'f');
    }

  private:
    fs::path m_folder;
    bool m_mounted = false;
};

TEST_F(StoreFaults, AFullDiskKeepsTheStoreAsItWasAndTheNextStartWorks) {
    const fs::path small = config.makeFolder("small");
    SmallFileSystem disk(small);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no right to mount a file system here; the file size limit case stands in";
    }
    useConfigFolder(small);
    install(copy(0));
    disk.fill(small / "filler", 48 * 1024);
    shutDown(copy(1, longPath('1')));
    EXPECT_EQ(store().integrity(), "ok");
    EXPECT_EQ(store().values(), storedForm(copy(0), copy(0)));
    EXPECT_EQ(start(), loaded(copy(0).variables));

    // With room again, the next shut-down saves everything.
    fs::remove(small / "filler");
    shutDown(copy(1, longPath('1')));
    EXPECT_EQ(store().values(), storedForm(copy(1, longPath('1')), copy(1)));
}

// The limit of ulimit -f: the program's own start-up makes a write past it fail as on a full
// disk, so that the save, run in a process of its own as the program runs it, lands not at all.
TEST_F(StoreFaults, AFileSizeLimitKeepsTheStoreAsItWasAndTheNextStartWorks) {
    const struct {
        const char* label;
        bool largeStore;
        rlim_t (*limit)(rlim_t storeSize);
    } cases[] = {
        {"a limit a little above the store", false, [](rlim_t size) { return size + 8192; }},
        // The long text changes its length, so that it cannot be rewritten in its pages.
        {"a limit below the store", true, [](rlim_t size) { return size / 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Copy before = c.largeStore ? copy(0, longPath('0')) : copy(0);
        install(before);
        const rlim_t limit = c.limit(static_cast<rlim_t>(fs::file_size(storeFile())));
        const int status = test::runInChild(
            [&] {
                platform::failWritesPastFileSizeLimit();
                const rlimit fileSize{limit, limit};
                if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                    return 100;
                }
                shutDown(copy(1, longPath('1') + (c.largeStore ? "longer" : "")));
                return 0;
            },
            std::chrono::seconds(120));
        EXPECT_EQ(status, 0) << "a status of " << 128 + SIGXFSZ << " is the end by SIGXFSZ";
        EXPECT_FALSE(fs::exists(storeFolder() / "registry.sqlite3-journal"));
        // The next start comes next, so that it, not this test's own look, meets whatever the
        // failed save left beside the store.
        EXPECT_EQ(start(), loaded(before.variables));
        EXPECT_EQ(store().integrity(), "ok");
        EXPECT_EQ(store().values(), storedForm(before, before));
    }
}

// Another program holds the store, as the sqlite3 shell does inside a transaction, until told
// to let go; the shut-down save meanwhile fails quietly and writes nothing.
TEST_F(StoreFaults, AStoreLockedByAnotherProcessKeepsItsValues) {
    const struct {
        const char* label;
        const char* lock;
    } cases[] = {
        {"another program writing", "BEGIN IMMEDIATE"},
        {"another program holding the whole store", "BEGIN EXCLUSIVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        install(copy(0));
        StoreHolder holder(storeFile(), c.lock);
        ASSERT_TRUE(holder.holding());
        shutDown(copy(1));
        EXPECT_EQ(holder.release(), 0);
        EXPECT_EQ(store().integrity(), "ok");
        EXPECT_EQ(store().values(), storedForm(copy(0), copy(0)));
        EXPECT_EQ(start(), loaded(copy(0).variables));
    }
}

// A start that cannot read the store learns nothing about the settings in it: it runs on the
// first-run defaults, and neither it nor its shut-down writes them over the stored ones.
TEST_F(StoreFaults, AStartOnAStoreHeldByAnotherProgramNeverOverwritesIt) {
    install(copy(0));
    {
        StoreHolder holder(storeFile(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(holder.holding());
        test::testSettings = SettingsVariables{};
        FakeWindow window(0, 0, 0, false);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.SortMode, OPT_AS_SEARCHED);
        EXPECT_EQ(test::testSettings.DoNetscapeEx, OPT_YES);
        EXPECT_EQ(holder.release(), 0);
    }
    test::testSettings.SortMode = OPT_BY_URL;
    saveSettingsAtShutdown(test::testSettings, FakeWindow(0, 0, 0, false));
    EXPECT_EQ(store().values(), storedForm(copy(0), copy(0)));
    EXPECT_EQ(start(), loaded(copy(0).variables));
}

}  // namespace
}  // namespace wendrel
