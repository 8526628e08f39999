#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/registry_store.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"

namespace wendrel::platform {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// The six low access bits together, so a handle opened with them may both read and write; the
// refusal test opens with KEY_QUERY_VALUE alone instead.
constexpr REGSAM kAll = 0x3F;

// A REG_DWORD's four bytes, least significant first.
std::string dword(uint32_t number) {
    // Each cast keeps only the low eight bits, so dword(3) gives 03 00 00 00. The braces build the
    // string from four separate chars, which keeps the zero bytes that a C string would end at.
    return {static_cast<char>(number), static_cast<char>(number >> 8),
            static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
}

// A file that cannot be opened reads as an empty string, not as an error, so the callers compare
// with contents that are not empty.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test gets a configuration folder of its own, as the store is looked up at each open.
class Registry : public ::testing::Test {
  protected:
    // A held store is waited for as the program does, only for a shorter time.
    void SetUp() override { registry_store::setBusyTimeout(test::kShortStoreWait); }
    void TearDown() override { registry_store::setBusyTimeout(registry_store::kBusyTimeout); }

    fs::path storeFolder() const { return config.path() / "wendrel"; }
    fs::path storeFile() const { return storeFolder() / "registry.sqlite3"; }

    // A failure is recorded but does not end the test: the caller then goes on with 0 or whatever
    // the call left in the key. The caller closes the handle.
    static HKEY create(HKEY root, const char* path, DWORD* disposition = nullptr) {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kAll, nullptr,
                                  &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // Hands the status back unchecked, as several tests want the write to fail. The size counts
    // every byte given, so a text has to bring its own NUL.
    static LONG set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
        return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size()));
    }

    // The stored value's type and bytes, read the way the program reads: the size, then the data.
    static std::optional<std::pair<DWORD, std::string>> get(HKEY key, const char* name) {
        DWORD type = 0;
        DWORD size = 0;
        // With no data pointer the call reports only type and size. Any failure, be it a missing
        // value or a key that is gone, becomes nullopt.
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::string bytes(size, '\0');
        // The buffer has exactly the size just reported, so this second call must succeed; a
        // failure here is a test failure and not a missing value.
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                                   &size),
                  ERROR_SUCCESS);
        return std::make_pair(type, bytes);
    }

    test::TemporaryStore config;

  private:
};

TEST_F(Registry, KeysAreCreatedWithTheirParentsAndFoundWithoutRegardToCase) {
    DWORD disposition = 0;
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel", &disposition);
    EXPECT_NE(key, 0u);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close ended the handle, so closing it again has to be refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    key = create(HKEY_CURRENT_USER, "SOFTWARE\\wendrel", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // The paths show the rules: one trailing backslash is accepted, while a leading or a doubled
    // one makes the path bad, which is told apart from a path that is merely not there.
    const struct {
        HKEY root;
        const char* path;
        LONG status;
    } cases[] = {
        {HKEY_CURRENT_USER, "software", ERROR_SUCCESS},  // the parent came with its child
        {HKEY_CURRENT_USER, "Software\\Wendrel\\", ERROR_SUCCESS},
        {HKEY_CURRENT_USER, "Software\\Other", ERROR_FILE_NOT_FOUND},
        {HKEY_LOCAL_MACHINE, "Software\\Wendrel", ERROR_FILE_NOT_FOUND},  // each root apart
        {HKEY_CURRENT_USER, "\\Software", ERROR_BAD_PATHNAME},
        {HKEY_CURRENT_USER, "Software\\\\Wendrel", ERROR_BAD_PATHNAME},
        {0, "Software", ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts from a value that is not 0, so the check below proves that a failed open
        // overwrites the handle with 0.
        HKEY opened = 12345;
        EXPECT_EQ(RegOpenKeyExA(c.root, c.path, 0, kAll, &opened), c.status);
        EXPECT_EQ(opened != 0, c.status == ERROR_SUCCESS);
        RegCloseKey(opened);
    }
}

TEST_F(Registry, ValuesOfAnyTypeComeBackAsTheirBytes) {
    const HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    // The lengths are given where a NUL is part of the data: "caf\xC3\xA9\0" is three letters, two
    // bytes for the accented one and the NUL, six in all. An unknown type number, a value of no
    // bytes and the empty name must be kept like the rest.
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"Text", REG_SZ, std::string("caf\xC3\xA9\0", 6)},
        {"Empty", REG_SZ, std::string(1, '\0')},
        {"Number", REG_DWORD, "\xF1\xFF\xFF\xFF"},
        {"Binary", REG_BINARY, std::string("\0\x01\xFE", 3)},
        {"Odd type", 4711, ""},
        {"", REG_SZ, std::string("default\0", 8)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(set(key, c.name, c.type, c.bytes), ERROR_SUCCESS);
    }
    // Reads back only after all the writes, so a write that disturbed an earlier value would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get(key, c.name), std::make_pair(c.type, c.bytes));
    }
    // Names ignore case; the last write wins.
    EXPECT_EQ(set(key, "NUMBER", REG_DWORD, dword(1)), ERROR_SUCCESS);
    EXPECT_EQ(get(key, "number"), std::make_pair(REG_DWORD, dword(1)));

    // A buffer one byte short is left as it was and told the length it needs.
    std::string shortBuffer(5, 'x');
    // Goes in as the room in the buffer and comes out as the room needed: "Text" holds six bytes
    // with its NUL, so 5 becomes 6.
    DWORD size = 5;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type,
                               reinterpret_cast<BYTE*>(shortBuffer.data()), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(shortBuffer, "xxxxx");
    RegCloseKey(key);
}

TEST_F(Registry, StatusCodesOfMissingThingsAndHandlesThatAreNotOpen) {
    // Creating the subkey brings its parent along, so the create below only opens the parent. The
    // subkey is needed later, to make the first delete of the parent fail.
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel\\Sub");
    RegCloseKey(key);
    key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    ASSERT_EQ(set(key, "Present", REG_DWORD, dword(0)), ERROR_SUCCESS);

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(0, "Present", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    // A value can be deleted once, under any spelling of its name; after that it counts as
    // missing.
    EXPECT_EQ(RegDeleteValueA(key, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "PRESENT"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Present"), ERROR_FILE_NOT_FOUND);

    // A key opened only for reading refuses writes.
    HKEY readOnly = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, KEY_QUERY_VALUE, &readOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(set(readOnly, "Present", REG_DWORD, dword(0)), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    // A key with a subkey stays; without one it goes, with its values.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wendrel"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "software\\wendrel\\sub"), ERROR_SUCCESS);
    // Puts a value back, so that the next delete meets a key without subkeys but with a value,
    // which must not hold it back.
    ASSERT_EQ(set(key, "Present", REG_DWORD, dword(0)), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wendrel"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wendrel"), ERROR_FILE_NOT_FOUND);
    // The empty path names the root itself, which can never be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

    // The handle still open names a key that is gone: nothing can be read or written there.
    EXPECT_EQ(RegQueryValueExA(key, "Present", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // Reading through the stale handle reports a missing value, but writing has a status of its
    // own, so that a write can't quietly bring the key back. The handle must still be closed.
    EXPECT_EQ(set(key, "Present", REG_DWORD, dword(0)), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(0), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, TheStoreIsMadeOnTheFirstWriteAndIsPrivate) {
    HKEY key = 0;
    // Neither opening nor deleting may create anything: both report a missing key, and even the
    // folder stays absent.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wendrel"), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(storeFolder()));

    key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    RegCloseKey(key);
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(::stat(storeFolder().c_str(), &folder), 0);
    ASSERT_EQ(::stat(storeFile().c_str(), &file), 0);
    // The mask drops the file type from st_mode and leaves the permission bits: only the owner may
    // enter the folder or read and write the file.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

// The store as the sqlite3 shell, or another program, sees and edits it.
class OutsideProgram {
  public:
    explicit OutsideProgram(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~OutsideProgram() { sqlite3_close(m_db); }

    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Gives one string per row, with the columns joined by '|', so a whole result compares as a
    // list. An SQL text that does not compile leaves the statement null; stepping it then yields
    // no row, and the result is empty.
    std::vector<std::string> rows(const char* sql) {
        std::vector<std::string> result;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // SQLite owns this text and may drop it at the next step, so it is copied into the
                // row at once. Numbers arrive converted to text.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                if (i > 0) {
                    row += '|';
                }
                row += text != nullptr ? text : "NULL";
            }
            result.push_back(row);
        }
        // Must come before the destructor's sqlite3_close, which refuses to close a connection
        // that still has statements.
        sqlite3_finalize(statement);
        return result;
    }

  private:
    sqlite3* m_db = nullptr;
};

TEST_F(Registry, AnOutsideProgramReadsAndEditsTheStoreThroughItsSchema) {
    const HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    ASSERT_EQ(set(key, "Sort", REG_DWORD, dword(3)), ERROR_SUCCESS);
    {
        // 2147483649 is 0x80000001, HKEY_CURRENT_USER as an unsigned number. Type 4 is REG_DWORD,
        // and 03000000 is dword(3) with its lowest byte first. The parent key has a row of its
        // own.
        OutsideProgram shell(storeFile());
        EXPECT_EQ(
            shell.rows("SELECT root, path FROM reg_keys ORDER BY path"),
            (std::vector<std::string>{"2147483649|Software", "2147483649|Software\\Wendrel"}));
        EXPECT_EQ(shell.rows("SELECT root, path, name, type, hex(data) FROM reg_values"),
                  std::vector<std::string>{"2147483649|Software\\Wendrel|Sort|4|03000000"});
        // The key columns ignore case, as the program's lookups do.
        EXPECT_NE(shell.exec("INSERT INTO reg_values VALUES "
                             "(2147483649, 'SOFTWARE\\WENDREL', 'SORT', 4, x'00000000')"),
                  SQLITE_OK);
        ASSERT_EQ(shell.exec("INSERT INTO reg_values VALUES "
                             "(2147483649, 'software\\wendrel', 'Planted', 3, x'DEADBEEF')"),
                  SQLITE_OK);
    }
    // The row was planted under a lower-case path and another spelling of the name, yet the handle
    // opened earlier finds it.
    EXPECT_EQ(get(key, "planted"), std::make_pair(REG_BINARY, std::string("\xDE\xAD\xBE\xEF")));
    RegCloseKey(key);
}

TEST_F(Registry, ADamagedStoreIsKeptAsideAndAFreshOneBegins) {
    fs::create_directories(storeFolder());
    // Sets up a file that has no SQLite header. The open below is enough to have it moved aside,
    // and it then finds the fresh store empty.
    const std::string garbage(4096, 'g');
    { std::ofstream(storeFile(), std::ios::binary) << garbage; }
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fileBytes(storeFolder() / "registry.sqlite3.damaged"), garbage);

    key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    EXPECT_EQ(set(key, "Present", REG_DWORD, dword(1)), ERROR_SUCCESS);
    RegCloseKey(key);

    // A database whose tables do not fit is no store either; the earlier copy stays as it was.
    fs::remove(storeFile());
    {
        // This is a sound SQLite file, but its reg_values has no path, type or data column. As the
        // name ending in .damaged is taken, this one is kept with -2 added.
        OutsideProgram other(storeFile());
        other.exec("CREATE TABLE reg_values (root INTEGER, name TEXT)");
    }
    EXPECT_NE(create(HKEY_CURRENT_USER, "Software\\Wendrel"), 0u);
    EXPECT_TRUE(fs::exists(storeFolder() / "registry.sqlite3.damaged-2"));
    EXPECT_EQ(fileBytes(storeFolder() / "registry.sqlite3.damaged"), garbage);
}

// Runs the work as an ordinary user, since root may write wherever it likes; returns its result.
int asOrdinaryUser(const fs::path& owned, const std::function<int()>& work) {
    // An ordinary user is already bound by the permissions, so the work can run right here.
    if (::geteuid() != 0) {
        return work();
    }
    constexpr uid_t kNobody = 65534;
    // Ownership has to change while still root, or the ordinary user could not reach the private
    // files at all. lchown changes a link itself and not its target.
    for (const auto& entry : fs::recursive_directory_iterator(owned)) {
        EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    EXPECT_EQ(::lchown(owned.c_str(), kNobody, kNobody), 0);
    // Giving up root cannot be undone, so it is done in a child and the test itself stays root.
    // Results have to fit an exit status, 0 to 255.
    return test::runInChild(
        [&] {
            // The group goes first: once the user is no longer root, setgid would be refused. 255
            // sets every bit, so it can't pass for success.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                return 255;
            }
            return work();
        },
        std::chrono::seconds(30));
}

TEST_F(Registry, AStoreThatCannotBeWrittenFailsQuietlyAndKeepsItsFile) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    ASSERT_EQ(set(key, "Sort", REG_DWORD, dword(3)), ERROR_SUCCESS);
    RegCloseKey(key);
    // Taken before the folder loses its write permission below. The file itself stays writable,
    // but SQLite cannot create its journal beside it, so writes must fail while reads go on.
    const std::string before = fileBytes(storeFile());
    ::chmod(storeFolder().c_str(), 0500);

    // Each step's failure sets its own bit of the result.
    const int failures = asOrdinaryUser(config.path(), [] {
        int result = 0;
        HKEY opened = 0;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &opened) !=
            ERROR_SUCCESS) {
            // The later steps need the handle, so a failed open ends the work with a bit of its
            // own.
            return 128;
        }
        result |= set(opened, "Sort", REG_DWORD, dword(1)) == ERROR_SUCCESS ? 1 : 0;
        result |= set(opened, "New", REG_SZ, std::string(1, '\0')) == ERROR_SUCCESS ? 2 : 0;
        result |= RegDeleteValueA(opened, "Sort") == ERROR_SUCCESS ? 4 : 0;
        // Checks that the old value is still readable after the refused writes. If the first write
        // had gone through, this would read 1 and not 3, and the result would be 1 + 8 = 9.
        result |= get(opened, "Sort") == std::make_pair(REG_DWORD, dword(3)) ? 0 : 8;
        RegCloseKey(opened);
        return result;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(fileBytes(storeFile()), before);
    EXPECT_FALSE(fs::exists(storeFolder() / "registry.sqlite3-journal"));
}

TEST_F(Registry, AStoreFolderThatCannotBeMadeFailsEveryWriteQuietly) {
    // A plain file where the configuration folder should be: nothing can be created below it.
    { std::ofstream(config.path() / "file") << "x"; }
    ::setenv("XDG_CONFIG_HOME", (config.path() / "file").c_str(), 1);
    // Not 0 at the start, so the check below shows that the failed create itself clears the
    // handle.
    HKEY key = 12345;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, nullptr, 0, kAll, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(key, 0u);
    // The root handles are usable without opening them, so this reaches the store without the key
    // that could not be made.
    EXPECT_NE(set(HKEY_CURRENT_USER, "Value", REG_SZ, std::string(1, '\0')), ERROR_SUCCESS);
    EXPECT_EQ(fileBytes(config.path() / "file"), "x");
}

TEST_F(Registry, AnotherCopyWritingAtTheSameTimeNeitherBlocksReadsNorMixesWrites) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Wendrel");
    ASSERT_EQ(set(key, "Sort", REG_DWORD, dword(3)), ERROR_SUCCESS);
    {
        OutsideProgram otherCopy(storeFile());
        // BEGIN IMMEDIATE takes SQLite's write lock at once but still lets other connections read,
        // which is why the read succeeds and the write does not.
        ASSERT_EQ(otherCopy.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        EXPECT_EQ(get(key, "Sort"), std::make_pair(REG_DWORD, dword(3)));
        // The write waits its time for the other copy, then gives up without a trace.
        EXPECT_EQ(set(key, "Sort", REG_DWORD, dword(1)), ERROR_LOCK_VIOLATION);
        otherCopy.exec("ROLLBACK");
    }
    // The refused write was not queued: the value is still 3 after the lock has gone, and the
    // caller has to write again.
    EXPECT_EQ(get(key, "Sort"), std::make_pair(REG_DWORD, dword(3)));
    EXPECT_EQ(set(key, "Sort", REG_DWORD, dword(1)), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace
}  // namespace wendrel::platform
