#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/registry.h"
#include "settings/not_found.h"
#include "settings/program_version.h"
#include "settings/settings_store.h"
#include "settings/store_switches.h"
#include "sources/discovery.h"
#include "sources/known_profiles.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"

namespace wendrel {

void MainWindowLogic::formLoad() {
    m_view.setCaption(u"Wendrel v" + versionText());
    modMain.DebugMode = OPT_NOTHING;
    modMain.SearchMode = OPT_BY_NAME;
    formResize();
    m_view.prepareTrayIcon();
    // A store that another program holds costs the start one wait, then the window shows.
    const platform::RegistryWaitOnce waitOnce;
    // Discovery reads other programs' files: when it fails, what it had not found yet names no
    // file, and the start goes on.
    if (!guardStep([] { discoverBrowserLocations(modMain, discoveredForFirstRun); })) {
        for (std::u16string* location : {&modMain.MSIEMain, &modMain.NetscapeMain}) {
            if (location->empty()) {
                *location = std::u16string(kNotFound);
            }
        }
    }
    subLoadSettings(modMain, discoveredForFirstRun, m_placement);
    guardStep([this] { loadStoreSwitches(); });
    // The grab's round trips to the display wait until the window has been drawn.
    m_placement.whenStarted([this] {
        if (!m_unloaded) {
            holdGlobalKey(false);
        }
    });
}

void MainWindowLogic::loadStoreSwitches() {
    if (m_desktop.profiles == nullptr) {
        return;
    }
    std::vector<std::u16string> paths;
    for (const ProfileStore& store : m_desktop.profiles->current()->stores) {
        paths.push_back(store.path);
    }
    modMain.BrowserSwitches = storedStoreSwitches(paths);
}

void MainWindowLogic::unload() {
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // Each step fails on its own; the program ends in any case.
    guardStep([&] { saveSettingsAtShutdown(modMain, m_placement); });
    guardStep([&] {
        if (m_view.isTrayIconShown()) {
            m_view.removeTrayIcon();
            m_view.letEventsRun();
        }
    });
    guardStep([&] {
        if (m_desktop.globalKey) {
            m_desktop.globalKey->release();
        }
    });
    guardStep([&] {
        writeLog(LOG_END, std::u16string(msg::kEndingProgram) + versionText() +
                              std::u16string(msg::kDebugSession));
    });
    m_ended = true;
    if (m_desktop.endProgram) {
        m_desktop.endProgram();
    }
}

}  // namespace wendrel
