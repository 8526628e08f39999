#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/registry_store.h"
#include "platform/registry.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"

namespace wendrel::platform {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

constexpr REGSAM kAll = 0x3F;

// Another program on the store file, such as the sqlite3 shell.
class OutsideProgram {
  public:
    explicit OutsideProgram(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    OutsideProgram(const OutsideProgram&) = delete;
    OutsideProgram& operator=(const OutsideProgram&) = delete;
    ~OutsideProgram() { sqlite3_close(m_db); }

    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // The stored values as "name=data", texts without their NUL, in name order.
    std::vector<std::string> values() {
        std::vector<std::string> result;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name, data FROM reg_values ORDER BY name", -1, &statement,
                           nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 1));
            std::string text(data != nullptr ? data : "",
                             static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            if (!text.empty() && text.back() == '\0') {
                text.pop_back();
            }
            result.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) +
                             std::string("=") + text);
        }
        sqlite3_finalize(statement);
        return result;
    }

  private:
    sqlite3* m_db = nullptr;
};

class RegistryWriteGroups : public ::testing::Test {
  protected:
    // A held store is waited for as the program does, only for a shorter time.
    void SetUp() override { registry_store::setBusyTimeout(test::kShortStoreWait); }
    void TearDown() override { registry_store::setBusyTimeout(registry_store::kBusyTimeout); }

    fs::path storeFile() const { return config.path() / "wendrel" / "registry.sqlite3"; }

    static HKEY create(const char* path) {
        HKEY key = 0;
        EXPECT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, kAll, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }

    // Opens the key, writes one text value and closes the key again, as the settings do.
    static LONG save(const char* path, const char* name, const std::string& text) {
        HKEY key = 0;
        if (const LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, kAll, &key);
            status != ERROR_SUCCESS) {
            return status;
        }
        const std::string bytes = text + '\0';
        const LONG status =
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
        return status;
    }

    test::TemporaryStore config;

  private:
};

TEST_F(RegistryWriteGroups, TheWritesOfAGroupLandTogetherAtItsEnd) {
    RegCloseKey(create("Software\\Wendrel"));
    ASSERT_EQ(save("Software\\Wendrel", "A", "old"), ERROR_SUCCESS);
    OutsideProgram other(storeFile());
    {
        const RegistryWriteGroup group;
        EXPECT_EQ(save("Software\\Wendrel", "A", "new"), ERROR_SUCCESS);
        {
            // A group made inside another adds nothing: its end lands nothing yet.
            const RegistryWriteGroup inner;
            EXPECT_EQ(save("Software\\Wendrel", "B", "new"), ERROR_SUCCESS);
        }
        EXPECT_EQ(other.values(), (std::vector<std::string>{"A=old"}));
    }
    EXPECT_EQ(other.values(), (std::vector<std::string>{"A=new", "B=new"}));
}

TEST_F(RegistryWriteGroups, AWriteThatFailsInAGroupFailsAlone) {
    RegCloseKey(create("Software\\Wendrel"));
    RegCloseKey(create("Software\\Gone"));
    HKEY gone = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Gone", 0, kAll, &gone), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);
    {
        const RegistryWriteGroup group;
        EXPECT_EQ(save("Software\\Wendrel", "A", "1"), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(gone, "Lost", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
                  ERROR_KEY_DELETED);
        EXPECT_EQ(save("Software\\Wendrel", "B", "2"), ERROR_SUCCESS);
    }
    RegCloseKey(gone);
    EXPECT_EQ(OutsideProgram(storeFile()).values(), (std::vector<std::string>{"A=1", "B=2"}));
}

// While another program holds the store, every call of the group fails at once, reads as well,
// so the group waits once and not once per value.
TEST_F(RegistryWriteGroups, AGroupOnAStoreHeldByAnotherProgramWritesNothing) {
    RegCloseKey(create("Software\\Wendrel"));
    ASSERT_EQ(save("Software\\Wendrel", "A", "old"), ERROR_SUCCESS);
    OutsideProgram other(storeFile());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    {
        const RegistryWriteGroup group;
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &key),
                  ERROR_LOCK_VIOLATION);
        for (const char* name : {"A", "B", "C"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(save("Software\\Wendrel", name, "new"), ERROR_LOCK_VIOLATION);
        }
    }
    other.exec("ROLLBACK");
    EXPECT_EQ(other.values(), (std::vector<std::string>{"A=old"}));
    // Once the other program lets go, the next group writes as usual.
    {
        const RegistryWriteGroup group;
        EXPECT_EQ(save("Software\\Wendrel", "A", "new"), ERROR_SUCCESS);
    }
    EXPECT_EQ(other.values(), (std::vector<std::string>{"A=new"}));
}

// A start on a store that another program holds waits for it once: every later call fails at
// once, even after the other program has let go, and leaves the store alone.
TEST_F(RegistryWriteGroups, WithinOneWaitAHeldStoreIsWaitedForOnce) {
    RegCloseKey(create("Software\\Wendrel"));
    ASSERT_EQ(save("Software\\Wendrel", "A", "old"), ERROR_SUCCESS);
    OutsideProgram other(storeFile());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
        const RegistryWaitOnce waitOnce;
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &key),
                  ERROR_LOCK_VIOLATION);
        other.exec("ROLLBACK");
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kAll, &key),
                  ERROR_LOCK_VIOLATION);
        EXPECT_EQ(save("Software\\Wendrel", "A", "new"), ERROR_LOCK_VIOLATION);
        {
            const RegistryWriteGroup group;
            EXPECT_EQ(save("Software\\Wendrel", "B", "new"), ERROR_LOCK_VIOLATION);
        }
    }
    EXPECT_EQ(other.values(), (std::vector<std::string>{"A=old"}));
    // Afterwards the calls reach the store again.
    EXPECT_EQ(save("Software\\Wendrel", "A", "new"), ERROR_SUCCESS);
    EXPECT_EQ(other.values(), (std::vector<std::string>{"A=new"}));
}

// Without a store to hold, the calls go one by one: each lands at once.
TEST_F(RegistryWriteGroups, WithoutAStoreYetTheCallsGoOneByOne) {
    const RegistryWriteGroup group;
    RegCloseKey(create("Software\\Wendrel"));
    EXPECT_EQ(save("Software\\Wendrel", "A", "1"), ERROR_SUCCESS);
    EXPECT_EQ(OutsideProgram(storeFile()).values(), (std::vector<std::string>{"A=1"}));
}

}  // namespace
}  // namespace wendrel::platform
