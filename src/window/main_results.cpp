#include <utility>

#include "actions/bookmark_launch.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "window/main_window_logic.h"
#include "sources/known_profiles.h"
#include "window/program_settings.h"
#include "window/result_tooltip.h"

namespace wendrel {

namespace {

constexpr int16_t kEnterKey = 13;
constexpr int16_t kPlusKey = 43;
constexpr int16_t kMinusKey = 45;

}  // namespace

std::optional<Bookmark> MainWindowLogic::selectedBookmark() const {
    const int index = m_view.selectedResultEntry();
    if (index < 0 || static_cast<size_t>(index) >= m_lists.Results.size()) {
        return std::nullopt;
    }
    return m_lists.Results[static_cast<size_t>(index)];
}

void MainWindowLogic::cboResultClick() {
    const int index = m_view.selectedResultEntry();
    if (m_ended || index < 0 || static_cast<size_t>(index) >= m_lists.Results.size()) {
        return;
    }
    m_view.setResultToolTip(fnResultTooltip(m_lists.Results[static_cast<size_t>(index)]));
}

void MainWindowLogic::cboResultKeyPress(int16_t KeyAscii) {
    if (m_ended) {
        return;
    }
    switch (KeyAscii) {
        case kEnterKey:
            cboResultEnter();
            break;
        case kPlusKey:
            cboResultPlus();
            break;
        case kMinusKey:
            cboResultMinus();
            break;
        default:
            break;
    }
}

void MainWindowLogic::cboResultEnter() {
    const std::optional<Bookmark> bookmark = selectedBookmark();
    if (!bookmark) {
        return;
    }
    if (std::exchange(m_typedListShown, false)) {
        m_view.setTypedListVisible(false);
    }
    m_view.clearSearchText();
    m_view.setSearchTextInTabOrder(true);
    subLaunch(*bookmark);
    if (m_ended) {
        return;
    }
    m_view.letEventsRun();
    m_view.setResultListVisible(false);
    m_view.setPreferencesButtonVisible(true);
    if (!m_placement.isMinimized()) {
        m_view.focusSearchText();
    }
}

void MainWindowLogic::cboResultPlus() {
    const std::optional<Bookmark> bookmark = selectedBookmark();
    if (!bookmark) {
        return;
    }
    if (m_desktop.copyToClipboard) {
        m_desktop.copyToClipboard(bookmark->URL);
    }
    m_view.letEventsRun();
}

void MainWindowLogic::cboResultMinus() {
    if (const std::optional<Bookmark> bookmark = selectedBookmark()) {
        subLaunch(*bookmark);
    }
}

void MainWindowLogic::subLaunch(const Bookmark& bookmark) {
    DebugLog log(debugModeOn());
    launchBookmark({.opener = m_desktop.opener,
                    .browsers = m_desktop.browsers,
                    .inSource = modMain.OpenInSource == OPT_YES,
                    .profiles = m_desktop.profiles ? m_desktop.profiles->current() : nullptr},
                   bookmark, log);
    switch (modMain.LaunchMode) {
        case OPT_MINIMIZE:
            writeLog(LOG_INFO, msg::kMinimizing);
            minimizeWindow();
            break;
        case OPT_QUIT:
            writeLog(LOG_INFO, msg::kQuitting);
            m_view.closeWindow();
            break;
        default:
            break;
    }
}

}  // namespace wendrel
