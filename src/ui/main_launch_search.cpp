#include <QLineEdit>

#include "ui/main_window.h"

namespace wendrel {

void frmMain::comeForward() {
    if (m_shownOnce) {
        bringForward();
    } else if (!m_logic.hasEnded()) {
        showFirstTime();
    }
}

void frmMain::globalKeyPressed() {
    if (m_shownOnce) {
        m_logic.globalKeyPressed();
    } else {
        comeForward();
    }
}

void frmMain::launchSearch(const std::u16string& text) {
    if (m_logic.hasEnded()) {
        return;
    }
    comeForward();
    m_txtInput->setText(QString::fromStdU16String(text));
    m_logic.launchSearch();
}

}  // namespace wendrel
