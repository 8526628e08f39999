#include "window/main_layout.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"

namespace wendrel {

void MainWindowLogic::formResize() {
    // A window hidden in the tray ignores whatever the platform reports about its state until
    // the icon brings it back.
    if (m_inLayout || m_ended || m_inTray) {
        return;
    }
    switch (m_view.currentWindowState()) {
        case MainView::WindowState::Maximized:
            return;
        case MainView::WindowState::Minimized:
            minimizeToTray();
            return;
        case MainView::WindowState::Normal:
            break;
    }
    // Giving the window its height and widths reports a resize of its own.
    m_inLayout = true;
    m_view.applyLayout(normalHeightFor(m_view.frameHeight()),
                       layoutForWidth(m_view.placement().width()));
    m_inLayout = false;
}

bool MainWindowLogic::minimizeToTray() {
    if (modMain.TrayMode != OPT_TRAY || m_view.isTrayIconShown()) {
        return false;
    }
    // Hidden only behind an icon that can bring it back; without one it stays on the taskbar.
    if (!m_view.addTrayIcon()) {
        return false;
    }
    m_inTray = true;
    m_view.hideWindow();
    return true;
}

void MainWindowLogic::minimizeWindow() {
    // Bound for the tray, the window goes there at once, as after the title bar's button. Asked
    // of the window manager, the minimize marks the window to start minimized the next time it
    // is shown, and the restore from the tray, which shows it, would minimize it again at once.
    if (minimizeToTray()) {
        return;
    }
    m_view.minimizeWindow();
}

void MainWindowLogic::startAway() {
    if (!m_ended) {
        minimizeWindow();
    }
}

void MainWindowLogic::trayMayHaveGone() {
    if (m_ended || !m_inTray || m_view.isTrayIconShown()) {
        return;
    }
    m_view.removeTrayIcon();
    m_inTray = false;
    m_view.showMinimizedWindow();
}

void MainWindowLogic::trayDoubleClick() {
    if (m_inTray) {
        bringForward();
    }
}

void MainWindowLogic::bringForward() {
    if (m_ended) {
        return;
    }
    if (m_inTray) {
        restoreFromTray();
        return;
    }
    if (m_view.currentWindowState() == MainView::WindowState::Minimized) {
        m_view.restoreMinimizedWindow();
        formResize();
    }
    if (!m_view.isFocusShown()) {
        m_view.focusSearchText();
    }
    m_view.activateWindowByCaption();
    m_view.letEventsRun();
}

void MainWindowLogic::restoreFromTray() {
    // The platform may still owe its report of the minimize; taken while the window still
    // counts as in the tray, a late report cannot send it back there after the restore.
    m_view.letEventsRun();
    m_view.showRestoredWindow();
    m_inTray = false;
    formResize();
    // The list that had the focus may have been hidden while the window was, which moves the
    // focus nowhere: the keys of the next search go to the search bar.
    if (!m_view.isFocusShown()) {
        m_view.focusSearchText();
    }
    m_view.removeTrayIcon();
    m_view.activateWindowByCaption();
    m_view.letEventsRun();
}

}  // namespace wendrel
