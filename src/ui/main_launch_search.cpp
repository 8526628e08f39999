#include <QLineEdit>

#include "ui/main_window.h"
#include "window/commands.h"

namespace wendrel {

void frmMain::launchSearch(const std::u16string& text) {
    if (m_logic.hasEnded()) {
        return;
    }
    if (!m_shownOnce) {
        showFirstTime();
    } else if (m_logic.isInTray()) {
        m_logic.trayDoubleClick();
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        activateWindowByCaption();
    }
    m_txtInput->setText(QString::fromStdU16String(text));
    if (!text.empty() && !findCommand(text)) {
        m_logic.search();
    }
}

}  // namespace wendrel
