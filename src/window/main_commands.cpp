#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/program_version.h"
#include "settings/settings_store.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"

namespace wendrel {

namespace {

constexpr int16_t kEnterKey = 13;

std::u16string debugSessionLine(std::u16string_view literal) {
    return std::u16string(literal) + versionText() + std::u16string(msg::kDebugSession);
}

}  // namespace

MainWindowLogic::MainWindowLogic(MainView& view, Desktop desktop)
    : m_view(view), m_desktop(std::move(desktop)) {}

void MainWindowLogic::txtInputKeyPress(int16_t KeyAscii) {
    if (KeyAscii == kEnterKey && !m_ended) {
        txtInputEnter();
    }
}

void MainWindowLogic::txtInputEnter() {
    const std::u16string typed = m_view.searchText();
    writeLog(LOG_INFO, std::u16string(msg::kInput) + typed);
    if (const std::optional<TypedCommand> command = findCommand(typed)) {
        runCommand(*command);
        return;
    }
    // Enter before the list has caught up with the typing: the coming list is shown as after
    // Enter, and nothing is opened unseen.
    if (m_searches.isRunning() && m_runningAs == ShownAs::Typed && typed == m_searchedText) {
        m_runningAs = ShownAs::Entered;
        return;
    }
    if (m_typedListShown) {
        cboResultEnter();
        return;
    }
    if (!typed.empty()) {
        search();
    }
}

void MainWindowLogic::writeLog(int16_t pType, std::u16string_view pString) const {
    DebugLog(debugModeOn()).write(pType, pString);
}

void MainWindowLogic::runCommand(const TypedCommand& command) {
    switch (command.kind) {
        case TypedCommand::Kind::SetSetting:
            modMain.*command.setting = command.value;
            break;
        case TypedCommand::Kind::Preferences:
            cmdPreferenecesClick();
            break;
        case TypedCommand::Kind::EnableDebug:
            modMain.DebugMode = OPT_DEBUG;
            writeLog(LOG_BEGIN, debugSessionLine(msg::kStartingDebug));
            break;
        case TypedCommand::Kind::DisableDebug:
            writeLog(LOG_END, debugSessionLine(msg::kEndingDebug));
            modMain.DebugMode = OPT_NOTHING;
            break;
        case TypedCommand::Kind::SetGlobalKey:
            setGlobalKey(command.keys);
            break;
        case TypedCommand::Kind::Reset:
            // The Unload handler finds OPT_RESET and saves nothing; the text stays as typed.
            modMain.SearchMode = OPT_RESET;
            subDeleteSettings();
            m_view.closeWindow();
            return;
    }
    m_view.clearSearchText();
}

void MainWindowLogic::cmdCancelClick() {
    if (m_ended) {
        return;
    }
    if (m_typedListShown) {
        closeTypedList();
        return;
    }
    if (m_view.isResultListShown()) {
        m_view.clearSearchText();
        m_view.setPreferencesButtonVisible(true);
        m_view.setResultListVisible(false);
        m_view.setSearchTextInTabOrder(true);
        m_view.focusSearchText();
        return;
    }
    m_view.closeWindow();
}

void MainWindowLogic::cmdPreferenecesClick() {
    if (m_ended) {
        return;
    }
    m_view.showPreferencesDialog();
}

}  // namespace wendrel
