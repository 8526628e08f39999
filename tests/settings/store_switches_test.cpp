#include "settings/store_switches.h"

#include <gtest/gtest.h>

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

// The store paths of the tests, one of Windows' form among them, and one of a profile name
// with letters outside ASCII.
const std::u16string kWork = u"\\home\\u\\.mozilla\\firefox\\w.work\\places.sqlite";
const std::u16string kHome = u"\\home\\u\\.config\\chromium\\Profile 1\\Bookmarks";
const std::u16string kWindows =
    u"C:\\Users\\u\\AppData\\Local\\Google\\Chrome\\User "
    u"Data\\Default\\AccountBookmarks";
const std::u16string kAccents = u"\\home\\u\\.mozilla\\firefox\\q.Zoë\\places.sqlite";

class StoreSwitchesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        subLoadSettings(test::testSettings, test::testFirstRun,
                        window);  // a first run: the settings key and its nineteen values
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

    // A value of the subkey written as another program would, or deleted when type is 0.
    static void writeByHand(std::u16string_view name, platform::DWORD type, const RegValue& value) {
        subCreateKey(HKEY_CURRENT_USER, kStoreSwitchesKey);
        HKEY key = 0;
        platform::RegOpenKeyExA(HKEY_CURRENT_USER, platform::toUtf8(kStoreSwitchesKey).c_str(), 0,
                                kSettingsAccess, &key);
        fnSetValueEx(key, name, type, value);
        platform::RegCloseKey(key);
    }

    test::TemporaryStore config;
    test::FakeWindow window{10, 20, 30};
};

TEST_F(StoreSwitchesTest, NoSubkeyUntilAStoreIsSwitched) {
    EXPECT_FALSE(keyExists(kStoreSwitchesKey));
    EXPECT_TRUE(storedStoreSwitches({kWork, kHome}).empty());
    saveStoreSwitches({});
    EXPECT_FALSE(keyExists(kStoreSwitchesKey));
}

TEST_F(StoreSwitchesTest, SwitchesComeBackForTheStoresNamedAndStayForTheOthers) {
    saveStoreSwitches({{kWork, false}, {kHome, true}, {kWindows, false}, {kAccents, false}});
    EXPECT_TRUE(keyExists(kStoreSwitchesKey));
    EXPECT_EQ(storedStoreSwitches({kWork, kHome, kWindows, kAccents}),
              (StoreSwitches{{kWork, false}, {kHome, true}, {kWindows, false}, {kAccents, false}}));

    // A later run that finds only one of the profiles gets only its switch, and the others'
    // stay stored for when their profiles come back.
    EXPECT_EQ(storedStoreSwitches({kHome, u"\\home\\u\\other\\Bookmarks"}),
              (StoreSwitches{{kHome, true}}));
    saveStoreSwitches({{kHome, false}});
    EXPECT_EQ(storedStoreSwitches({kWork, kHome}), (StoreSwitches{{kWork, false}, {kHome, false}}));
}

TEST_F(StoreSwitchesTest, AValueThatIsNoSwitchCountsAsNoneStored) {
    const struct {
        const char* label;
        platform::DWORD type;
        RegValue value;
        bool stored;
        bool on;
    } cases[] = {
        {"13", platform::REG_DWORD, int16_t{13}, true, true},
        {"14", platform::REG_DWORD, int16_t{14}, true, false},
        {"14 as text", platform::REG_SZ, std::u16string(u"14"), true, false},
        {"another number", platform::REG_DWORD, int32_t{1}, false, false},
        {"a number beyond 16 bits", platform::REG_DWORD, int32_t{65550}, false, false},
        {"a word", platform::REG_SZ, std::u16string(u"off"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeByHand(kWork, c.type, c.value);
        const StoreSwitches read = storedStoreSwitches({kWork});
        EXPECT_EQ(read.contains(kWork), c.stored);
        if (c.stored) {
            EXPECT_EQ(read.at(kWork), c.on);
        }
    }
}

TEST_F(StoreSwitchesTest, NothingIsWrittenWithoutTheSettingsKey) {
    subDeleteSettings();
    saveStoreSwitches({{kWork, false}});
    EXPECT_FALSE(keyExists(kStoreSwitchesKey));
    EXPECT_FALSE(keyExists(u"Software\\Wendrel"));
}

TEST_F(StoreSwitchesTest, TheResetTakesTheSwitchesAndTheSettingsKeyAway) {
    saveStoreSwitches({{kWork, false}});
    subDeleteSettings();
    EXPECT_FALSE(keyExists(kStoreSwitchesKey));
    EXPECT_FALSE(keyExists(u"Software\\Wendrel"));
    // The next start is a first run, with every store on.
    test::testSettings = SettingsVariables{};
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_TRUE(storedStoreSwitches({kWork}).empty());
}

}  // namespace
}  // namespace wendrel
