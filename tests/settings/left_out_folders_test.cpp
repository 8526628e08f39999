#include "settings/left_out_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/registry.h"
#include "settings/fake_window.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "settings/settings_variables.h"
#include "support/temporary_store.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;
using Folders = std::vector<std::u16string>;

class LeftOutFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        subLoadSettings(test::testSettings, test::testFirstRun, window);  // a first run
        saveSettingsAtShutdown(test::testSettings, window);
    }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    static bool keyExists(std::u16string_view path) {
        HKEY key = 0;
        const bool found =
            platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(path).c_str(), 0,
                                    kSettingsAccess, &key) == 0;
        platform::RegCloseKey(key);
        return found;
    }

    // A value of the subkey as another program sees it: its text, or none.
    static std::optional<std::u16string> storedValue(std::u16string_view name) {
        HKEY key = 0;
        platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(kLeftOutFoldersKey).c_str(), 0,
                                kSettingsAccess, &key);
        RegValue value;
        const bool read = fnQueryValueEx(key, name, value) == platform::ERROR_SUCCESS;
        platform::RegCloseKey(key);
        if (!read || !std::holds_alternative<std::u16string>(value)) {
            return std::nullopt;
        }
        return std::get<std::u16string>(value);
    }

    // A start and its shut-down, as the program runs them.
    void restart() {
        test::testSettings = SettingsVariables{};
        subLoadSettings(test::testSettings, test::testFirstRun, window);
    }

    test::TemporaryStore config;
    test::FakeWindow window{10, 20, 30};
};

TEST_F(LeftOutFoldersTest, NoSubkeyUntilTheListIsSetAndNoneAfterRunsThatLeaveItAlone) {
    EXPECT_FALSE(keyExists(kLeftOutFoldersKey));
    EXPECT_EQ(storedLeftOutFolders(), std::nullopt);
    restart();
    EXPECT_TRUE(test::testSettings.LeftOut.empty());
    EXPECT_FALSE(test::testSettings.LeftOutChosen);
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_FALSE(keyExists(kLeftOutFoldersKey));
}

// Set in a run, the list is there at the next start exactly as typed, in its order; a shorter
// list stored later leaves none of the longer one's folders behind, and an empty list chosen
// stays chosen.
TEST_F(LeftOutFoldersTest, TheListComesBackAsSetAndAShorterOneLeavesNothingBehind) {
    const Folders lists[] = {
        {u"Private", u"Work/Clients", u"C:\\Users\\u\\Secret", u" spaced ", u"Zoë", u"2"},
        {u"Only one"},
        {},
        {u"Back again", u"Twice"},
    };
    for (const Folders& folders : lists) {
        SCOPED_TRACE(folders.size());
        test::testSettings.LeftOut = folders;
        test::testSettings.LeftOutChosen = true;
        saveSettingsAtShutdown(test::testSettings, window);
        EXPECT_TRUE(keyExists(kLeftOutFoldersKey));
        EXPECT_EQ(storedValue(platform::fromUtf8(std::to_string(folders.size() + 1))),
                  std::nullopt);
        restart();
        EXPECT_EQ(test::testSettings.LeftOut, folders);
        EXPECT_TRUE(test::testSettings.LeftOutChosen);
    }
    EXPECT_EQ(storedValue(u"1"), u"Back again");
    EXPECT_EQ(storedValue(u"3"), std::nullopt);
}

// A list edited by hand ends at its first gap or at a value that is no text.
TEST_F(LeftOutFoldersTest, TheStoredListEndsAtItsFirstMissingValue) {
    saveLeftOutFolders({u"a", u"b", u"c", u"d"});
    HKEY key = 0;
    platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(kLeftOutFoldersKey).c_str(), 0,
                            kSettingsAccess, &key);
    platform::RegDeleteValueA(key, "3");
    fnSetValueEx(key, u"2", platform::REG_DWORD, RegValue(int32_t{7}));
    platform::RegCloseKey(key);
    EXPECT_EQ(storedLeftOutFolders(), (Folders{u"a"}));
}

TEST_F(LeftOutFoldersTest, NothingIsWrittenWithoutTheSettingsKey) {
    subDeleteSettings();
    saveLeftOutFolders({u"Private"});
    EXPECT_FALSE(keyExists(kLeftOutFoldersKey));
    EXPECT_FALSE(keyExists(u"Software\\Wendrel"));
}

TEST_F(LeftOutFoldersTest, TheResetTakesTheListAndTheSettingsKeyAway) {
    test::testSettings.LeftOut = {u"Private"};
    test::testSettings.LeftOutChosen = true;
    saveSettingsAtShutdown(test::testSettings, window);
    ASSERT_TRUE(keyExists(kLeftOutFoldersKey));
    subDeleteSettings();
    EXPECT_FALSE(keyExists(kLeftOutFoldersKey));
    EXPECT_FALSE(keyExists(u"Software\\Wendrel"));
    // The next start is a first run, with no folder left out.
    restart();
    EXPECT_TRUE(test::testSettings.LeftOut.empty());
    EXPECT_FALSE(test::testSettings.LeftOutChosen);
}

}  // namespace
}  // namespace wendrel
