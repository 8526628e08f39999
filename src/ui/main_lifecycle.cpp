#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "bookmarks/step_guard.h"
#include "platform/registry.h"
#include "platform/twips.h"
#include "settings/program_version.h"
#include "settings/settings_variables.h"
#include "sources/discovery.h"
#include "ui/main_window.h"
#include "window/main_layout.h"

namespace wendrel {

namespace {

int widthInPixels(float twips) {
    return std::max(0, platform::twipsToPixels(twips));
}

}  // namespace

void frmMain::start() {
    formLoad();
    // With both edges stored the window opens at its place at once; with one of them, the
    // system places it, and that edge follows. Moved before it exists, the window's place is
    // its frame's, as stored.
    if (m_storedTop && m_storedLeft) {
        move(*std::exchange(m_storedLeft, std::nullopt), *std::exchange(m_storedTop, std::nullopt));
    }
    // The window stands where the system placed it at its first exposure.
    create();
    windowHandle()->installEventFilter(this);
    show();
    activateWindow();
    m_txtInput->setFocus();
}

void frmMain::formLoad() {
    setWindowTitle(QStringLiteral("Wendrel v") + QString::fromStdU16String(versionText()));
    modMain.DebugMode = OPT_NOTHING;
    modMain.SearchMode = OPT_BY_NAME;
    formResize();
    if (m_services.makeTray) {
        m_tray = m_services.makeTray(windowIcon(), [this] { trayDoubleClick(); });
    }
    // A store that another program holds costs the start one wait, then the window shows.
    const platform::RegistryWaitOnce waitOnce;
    discoverBrowserLocations();
    subLoadSettings(m_placement);
}

void frmMain::windowPlaced() {
    m_placed = true;
    if (m_storedTop || m_storedLeft) {
        move(std::exchange(m_storedLeft, std::nullopt).value_or(x()),
             std::exchange(m_storedTop, std::nullopt).value_or(y()));
    }
    for (const std::function<void()>& action : std::exchange(m_whenPlaced, {})) {
        guardStep(action);
    }
}

void frmMain::formResize() {
    // A window hidden in the tray ignores whatever the platform reports about its state until
    // the icon brings it back.
    if (m_inLayout || hasEnded() || m_inTray) {
        return;
    }
    const Qt::WindowStates state = windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    if (state & Qt::WindowMinimized) {
        minimizeToTray();
        return;
    }
    layoutNormal();
}

void frmMain::layoutNormal() {
    m_inLayout = true;
    m_laidOutFrameExtra = frameExtraHeight();
    const int innerHeight =
        std::max(1, platform::twipsToPixels(kNormalHeight) - m_laidOutFrameExtra);
    // A fixed height: dragging an edge up or down always ends at 825 twips.
    if (minimumHeight() != innerHeight || maximumHeight() != innerHeight) {
        setFixedHeight(innerHeight);
    }
    const MainLayout layout = layoutForWidth(placement().width());
    m_frmFrame->resize(widthInPixels(layout.frameWidth), m_frmFrame->height());
    m_cmdPrefereneces->move(platform::twipsToPixels(layout.preferencesLeft),
                            m_cmdPrefereneces->y());
    m_txtInput->resize(widthInPixels(layout.inputWidth), m_txtInput->height());
    m_cboResult->resize(widthInPixels(layout.resultWidth), m_cboResult->height());
    m_inLayout = false;
}

bool frmMain::minimizeToTray() {
    if (modMain.TrayMode != OPT_TRAY || !m_tray || m_tray->isAdded()) {
        return false;
    }
    // Hidden only behind an icon that can bring it back; without one it stays on the taskbar.
    if (!m_tray->add()) {
        return false;
    }
    m_inTray = true;
    m_placeBeforeTray = geometry().topLeft();
    hide();
    return true;
}

void frmMain::minimizeWindow() {
    // Bound for the tray, the window goes there at once, as after the title bar's button. Asked
    // of the window manager, the minimize marks the window to start minimized the next time it
    // is shown, and the restore from the tray, which shows it, would minimize it again at once.
    if (minimizeToTray()) {
        return;
    }
    // As the minimize button does it: showMinimized() would show the window again.
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void frmMain::trayDoubleClick() {
    if (hasEnded() || !m_inTray) {
        return;
    }
    // The platform may still owe its report of the minimize; taken while the window still
    // counts as in the tray, a late report cannot send it back there after the restore.
    letEventsRun();
    // Shown again, the window is placed anew by the window manager, as at its first showing,
    // unless it names its place; Qt names it only once the program has set the place to a new
    // value, which a window that the system placed, or the user dragged, never had. Set aside
    // and back, the window comes back where it was.
    if (QWindow* handle = windowHandle()) {
        const QPoint place = handle->position();
        handle->setPosition(place + QPoint(1, 0));
        handle->setPosition(place);
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Some window managers place a window shown again as a new one all the same, and report
    // that only once it is on the screen: for a short while every such report sends it back.
    m_keepPlace = KeepPlace{};
    keepPlaceAfterRestore();
    m_inTray = false;
    formResize();
    // The list that had the focus may have been hidden while the window was, which moves the
    // focus nowhere: the keys of the next search go to the search bar.
    if (QWidget* focused = focusWidget(); focused == nullptr || !focused->isVisibleTo(this)) {
        focusSearchText();
    }
    m_tray->remove();
    raise();
    activateWindow();
    letEventsRun();
}

void frmMain::keepPlaceAfterRestore() {
    QWindow* handle = windowHandle();
    if (!m_keepPlace || !handle || handle->position() == m_placeBeforeTray) {
        return;
    }
    // Bounded, so that neither a window manager that insists on its own place nor a user who
    // drags the window at once is fought for long.
    if (m_keepPlace->until.hasExpired() || m_keepPlace->moves == KeepPlace::kMaxMoves) {
        m_keepPlace.reset();
        return;
    }
    ++m_keepPlace->moves;
    // The place is the inside's, which does not depend on whether the frame is known yet.
    handle->setPosition(m_placeBeforeTray);
}

}  // namespace wendrel
