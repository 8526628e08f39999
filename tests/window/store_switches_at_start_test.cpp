// The browsers' store switches on a real temporary registry: loaded at start for the stores the
// profiles found hold, saved at shut-down, and left as stored by a reset or by a start that could
// not reach the registry.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/store_switches.h"
#include "sources/known_profiles.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"
#include "window/recording_main_view.h"

#ifndef _WIN32
#include <sqlite3.h>

#include "platform/linux/registry_store.h"
#endif

namespace wendrel {
namespace {

// A home with two Chromium profiles, each with its Bookmarks file, and the program's starts on
// it, one after the other, as the user starts and ends the program.
class StoreSwitchesAtStart : public ::testing::Test {
  protected:
    static constexpr const char* kBothProfiles =
        R"({"profile":{"info_cache":{"Default":{"name":"Personal"},"Profile 1":{"name":"Work"}}}})";

    StoreSwitchesAtStart() {
        m_home.write(".config/chromium/Local State", kBothProfiles);
        for (const char* profile : {"Default", "Profile 1"}) {
            m_home.write(std::string(".config/chromium/") + profile + "/Bookmarks",
                         R"({"roots":{},"version":1})");
        }
    }
    ~StoreSwitchesAtStart() override { modMain = SettingsVariables{}; }

    std::u16string personal() const {
        return m_home.programPath(".config/chromium/Default/Bookmarks");
    }
    std::u16string work() const {
        return m_home.programPath(".config/chromium/Profile 1/Bookmarks");
    }

    // One run of the program: its start, what the user does while it runs, its end.
    void run(
        const std::function<void(MainWindowLogic&, test::RecordingMainView&)>& whileRunning = {}) {
        modMain = SettingsVariables{};
        KnownProfiles profiles({platform::DesktopSystem::Linux, m_home.programPath(),
                                m_home.programPath(".config"), u""});
        test::RecordingMainView view;
        MainWindowLogic logic(view, MainWindowLogic::Desktop{
                                        .profiles = &profiles,
                                        .copyToClipboard = {},
                                        .endProgram = {},
                                        .globalKey = nullptr,
                                        .reportProblem = {},
                                        .wakeForSearch = {},
                                    });
        view.logic = &logic;
        logic.formLoad();
        loaded = modMain.BrowserSwitches;
        if (whileRunning) {
            whileRunning(logic, view);
        }
        logic.unload();
    }

    StoreSwitches stored() const { return storedStoreSwitches({personal(), work()}); }

    test::TemporaryStore m_store;
    test::TempFolder m_home;
    StoreSwitches loaded;  // what the last start loaded
};

TEST_F(StoreSwitchesAtStart, ASwitchSavedAtShutDownIsLoadedAtTheNextStart) {
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        modMain.BrowserSwitches[work()] = false;
    });
    EXPECT_EQ(stored(), (StoreSwitches{{work(), false}}));
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        modMain.BrowserSwitches[personal()] = true;
    });
    EXPECT_EQ(loaded, (StoreSwitches{{work(), false}}));
    EXPECT_EQ(stored(), (StoreSwitches{{work(), false}, {personal(), true}}));
}

// A profile that goes away takes its switch out of what a start loads, not out of the
// registry: when it comes back, its store is off again.
TEST_F(StoreSwitchesAtStart, OnlyTheStoresFoundAreLoadedAndAGoneProfilesSwitchStays) {
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        modMain.BrowserSwitches[work()] = false;
    });
    m_home.write(".config/chromium/Local State",
                 R"({"profile":{"info_cache":{"Default":{"name":"Personal"}}}})");
    std::filesystem::remove_all(m_home.path() / ".config/chromium/Profile 1");
    run();
    EXPECT_TRUE(loaded.empty());
    m_home.write(".config/chromium/Local State", kBothProfiles);
    m_home.write(".config/chromium/Profile 1/Bookmarks", R"({"roots":{},"version":1})");
    run();
    EXPECT_EQ(loaded, (StoreSwitches{{work(), false}}));
}

TEST_F(StoreSwitchesAtStart, NothingIsSavedAfterTheReset) {
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        modMain.BrowserSwitches[work()] = false;
    });
    run([&](MainWindowLogic& logic, test::RecordingMainView& view) {
        modMain.BrowserSwitches[personal()] = false;
        view.text = u"\\r";
        logic.txtInputKeyPress(13);
    });
    EXPECT_TRUE(stored().empty());
    run();
    EXPECT_TRUE(loaded.empty());
}

#ifndef _WIN32
// A start that finds the registry held by another program loads no switch, and its shut-down
// writes none over the ones stored.
TEST_F(StoreSwitchesAtStart, AStartThatCouldNotReachTheRegistrySavesNone) {
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        modMain.BrowserSwitches[work()] = false;
    });
    platform::registry_store::setBusyTimeout(test::kShortStoreWait);
    sqlite3* holder = nullptr;
    const std::string file = (m_store.path() / "wendrel" / "registry.sqlite3").string();
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    run([&](MainWindowLogic&, test::RecordingMainView&) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        modMain.BrowserSwitches[personal()] = false;
        modMain.BrowserSwitches[work()] = true;
    });
    sqlite3_close(holder);
    platform::registry_store::setBusyTimeout(platform::registry_store::kBusyTimeout);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(stored(), (StoreSwitches{{work(), false}}));
}
#endif

}  // namespace
}  // namespace wendrel
