#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/clipboard.h"
#include "settings/settings_variables.h"
#include "ui/address_mask.h"
#include "ui/main_window.h"
#include "ui/plain_text.h"
#include "ui/result_tooltip.h"

namespace wendrel {

namespace {

void letEventsRun() {
    QCoreApplication::processEvents();
}

}  // namespace

std::optional<std::u16string> frmMain::selectedURL() const {
    const int index = m_cboResult->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_lists.Results.size()) {
        return std::nullopt;
    }
    return m_lists.Results[static_cast<size_t>(index)].URL;
}

void frmMain::cboResultClick() {
    const int index = m_cboResult->currentIndex();
    if (m_ended || index < 0 || static_cast<size_t>(index) >= m_lists.Results.size()) {
        return;
    }
    m_cboResult->setToolTip(plainTextToolTip(
        QString::fromStdU16String(fnResultTooltip(m_lists.Results[static_cast<size_t>(index)]))));
}

void frmMain::cboResultEnter() {
    const std::optional<std::u16string> URL = selectedURL();
    if (!URL) {
        return;
    }
    clearSearchText();
    setSearchTextInTabOrder(true);
    subLaunch(*URL);
    if (m_ended) {
        return;
    }
    letEventsRun();
    setResultListVisible(false);
    setPreferencesButtonVisible(true);
    if (!placement().isMinimized()) {
        focusSearchText();
    }
}

void frmMain::cboResultPlus() {
    const std::optional<std::u16string> URL = selectedURL();
    if (!URL) {
        return;
    }
    platform::putOnClipboard(*URL);
    letEventsRun();
}

void frmMain::cboResultMinus() {
    if (const std::optional<std::u16string> URL = selectedURL()) {
        subLaunch(*URL);
    }
}

void frmMain::subLaunch(const std::u16string& URL) {
    // The log is a plain file beside the program: a password in the address stays out of it.
    subDebug(LOG_INFO, std::u16string(msg::kLaunching) + addressForLog(URL));
    if (m_services.opener != nullptr) {
        m_services.opener->open(URL);
    }
    switch (modMain.LaunchMode) {
        case OPT_MINIMIZE:
            subDebug(LOG_INFO, msg::kMinimizing);
            minimizeWindow();
            break;
        case OPT_QUIT:
            subDebug(LOG_INFO, msg::kQuitting);
            close();
            break;
        default:
            break;
    }
}

}  // namespace wendrel
