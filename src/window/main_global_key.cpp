#include <string>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/key_chord.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"

namespace wendrel {

void MainWindowLogic::globalKeyPressed() {
    if (m_ended) {
        return;
    }
    if (!m_inTray && m_view.currentWindowState() == MainView::WindowState::Normal &&
        m_view.isWindowActive()) {
        minimizeWindow();
        return;
    }
    bringForward();
}

void MainWindowLogic::setGlobalKey(std::u16string_view keys) {
    if (keys.empty()) {
        modMain.GlobalKey.clear();
    } else if (const std::optional<platform::KeyChord> chord = platform::parseKeyChord(keys)) {
        modMain.GlobalKey = platform::keyChordText(*chord);
    } else {
        // The key held before stays, as does the stored one.
        reportKeyProblem(keys, msg::kKeyUnknown);
        return;
    }
    modMain.GlobalKeyChosen = true;
    holdGlobalKey(true);
}

void MainWindowLogic::holdGlobalKey(bool askedByUser) {
    if (m_desktop.globalKey == nullptr) {
        return;
    }
    if (modMain.GlobalKey.empty()) {
        m_desktop.globalKey->release();
        return;
    }
    const std::optional<platform::KeyChord> chord = platform::parseKeyChord(modMain.GlobalKey);
    if (!chord) {
        m_desktop.globalKey->release();
        reportKeyProblem(modMain.GlobalKey, msg::kKeyUnknown);
        return;
    }
    switch (m_desktop.globalKey->hold(*chord)) {
        case platform::GlobalKey::Result::Held:
            return;
        case platform::GlobalKey::Result::TakenByAnother:
            reportKeyProblem(modMain.GlobalKey, msg::kKeyTaken);
            return;
        case platform::GlobalKey::Result::NoSuchKey:
            reportKeyProblem(modMain.GlobalKey, msg::kKeyNotOnKeyboard);
            return;
        case platform::GlobalKey::Result::NoRoute:
            if (askedByUser) {
                reportKeyProblem(modMain.GlobalKey, msg::kKeyNoRoute);
            }
            return;
    }
}

void MainWindowLogic::reportKeyProblem(std::u16string_view keys, std::u16string_view problem) {
    const std::u16string line =
        std::u16string(msg::kKeyNotHeld) + std::u16string(keys) + std::u16string(problem);
    writeLog(LOG_FAIL, line);
    if (m_desktop.reportProblem) {
        m_desktop.reportProblem(u"wendrel: " + line);
    }
}

}  // namespace wendrel
