#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "search/search_run.h"
#include "settings/preferences_dialog.h"
#include "settings/program_version.h"
#include "settings/settings_variables.h"
#include "ui/main_window.h"

namespace wendrel {

namespace {

std::u16string debugSessionLine(std::u16string_view literal) {
    return std::u16string(literal) + versionText() + std::u16string(msg::kDebugSession);
}

}  // namespace

void frmMain::txtInputEnter() {
    const std::u16string typed = searchText();
    subDebug(LOG_INFO, std::u16string(msg::kInput) + typed);
    if (const std::optional<TypedCommand> command = findCommand(typed)) {
        runCommand(*command);
        return;
    }
    if (!typed.empty()) {
        search();
    }
}

void frmMain::search() {
    subSearch(*this, m_lists);
}

void frmMain::runCommand(const TypedCommand& command) {
    switch (command.kind) {
        case TypedCommand::Kind::SetSetting:
            modMain.*command.setting = command.value;
            break;
        case TypedCommand::Kind::Preferences:
            cmdPreferenecesClick();
            break;
        case TypedCommand::Kind::EnableDebug:
            modMain.DebugMode = OPT_DEBUG;
            subDebug(LOG_BEGIN, debugSessionLine(msg::kStartingDebug));
            break;
        case TypedCommand::Kind::DisableDebug:
            subDebug(LOG_END, debugSessionLine(msg::kEndingDebug));
            modMain.DebugMode = OPT_NOTHING;
            break;
        case TypedCommand::Kind::Reset:
            // The Unload handler finds OPT_RESET and saves nothing; the text stays as typed.
            modMain.SearchMode = OPT_RESET;
            subDeleteSettings();
            close();
            return;
    }
    clearSearchText();
}

void frmMain::cmdCancelClick() {
    if (m_ended) {
        return;
    }
    if (!m_cboResult->isHidden()) {
        clearSearchText();
        setPreferencesButtonVisible(true);
        setResultListVisible(false);
        setSearchTextInTabOrder(true);
        focusSearchText();
        return;
    }
    close();
}

void frmMain::cmdPreferenecesClick() {
    if (m_ended) {
        return;
    }
    frmPreferences::showModal(windowIcon());
}

}  // namespace wendrel
