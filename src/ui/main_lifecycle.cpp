#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QWindow>

#include "bookmarks/step_guard.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "ui/main_window.h"
#include "window/main_layout.h"

namespace wendrel {

namespace {

int widthInPixels(float twips) {
    return std::max(0, platform::twipsToPixels(twips));
}

}  // namespace

void frmMain::start(StartAs as) {
    load();
    showFirstTime(as);
}

void frmMain::load() {
    m_logic.formLoad();
    // With both edges stored the window opens at its place at once; with one of them, the
    // system places it, and that edge follows. Moved before it exists, the window's place is
    // its frame's, as stored.
    if (m_storedTop && m_storedLeft) {
        move(*std::exchange(m_storedLeft, std::nullopt), *std::exchange(m_storedTop, std::nullopt));
    }
    // A start that leaves the window off the screen is over once the event loop runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_awaitingFirstDraw) {
                startIsOver();
            }
        },
        Qt::QueuedConnection);
}

void frmMain::showFirstTime(StartAs as) {
    m_shownOnce = true;
    // The window stands where the system placed it at its first exposure.
    create();
    windowHandle()->installEventFilter(this);
    if (as == StartAs::AtLogin) {
        m_logic.startAway();
        if (m_logic.isInTray()) {
            return;
        }
    }
    // Minimized at login, the window is not drawn.
    m_awaitingFirstDraw = as == StartAs::Shown && !m_started;
    show();
    watchFrameAfterShow();
    m_txtInput->setFocus();
    // Activated, a window minimized at login would come back at once.
    if (as == StartAs::Shown) {
        activateWindow();
    }
}

void frmMain::setCaption(const std::u16string& caption) {
    setWindowTitle(QString::fromStdU16String(caption));
}

void frmMain::prepareTrayIcon() {
    if (m_services.makeTray) {
        m_tray = m_services.makeTray(windowIcon(), [this] { m_logic.trayDoubleClick(); });
    }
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

void frmMain::startIsOver() {
    if (std::exchange(m_started, true)) {
        return;
    }
    m_awaitingFirstDraw = false;
    for (const std::function<void()>& action : std::exchange(m_whenStarted, {})) {
        guardStep(action);
    }
}

MainView::WindowState frmMain::currentWindowState() const {
    const Qt::WindowStates state = windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return WindowState::Maximized;
    }
    if (state & Qt::WindowMinimized) {
        return WindowState::Minimized;
    }
    return WindowState::Normal;
}

// The window manager draws its frame in the screen's own pixels whatever Qt's scale, as at
// 96 dpi.
WindowFrameHeight frmMain::frameHeight() const {
    return WindowFrameHeight{
        .pixelsAt96Dpi = static_cast<float>(platform::frameHeightInDevicePixels(*this)),
        .twips = platform::pixelsToTwips(frameExtraHeight()),
    };
}

void frmMain::applyLayout(const NormalHeight& height, const MainLayout& layout) {
    m_laidOutFrameExtra = frameExtraHeight();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    m_normalFrameMargins = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // The frame is the window manager's: the inside alone is held, and the outside follows.
    const int innerHeight = std::max(1, platform::twipsToPixels(height.client));
    // A fixed height: dragging an edge up or down always ends at the normal height.
    if (minimumHeight() != innerHeight || maximumHeight() != innerHeight) {
        setFixedHeight(innerHeight);
    }
    m_frmFrame->resize(widthInPixels(layout.frameWidth), m_frmFrame->height());
    m_cmdPrefereneces->move(platform::twipsToPixels(layout.preferencesLeft),
                            m_cmdPrefereneces->y());
    m_txtInput->resize(widthInPixels(layout.inputWidth), m_txtInput->height());
    m_cboResult->resize(widthInPixels(layout.resultWidth), m_cboResult->height());
}

bool frmMain::addTrayIcon() {
    return m_tray && m_tray->add();
}

void frmMain::hideWindow() {
    m_placeBeforeTray = geometry().topLeft();
    hide();
    m_trayWatch.start();
}

void frmMain::minimizeWindow() {
    // As the minimize button does it: showMinimized() would show the window again.
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void frmMain::showRestoredWindow() {
    m_trayWatch.stop();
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
    // that only as it comes on the screen: such a report sends it back.
    m_restoredPlace.restoredAt(ScreenPoint{m_placeBeforeTray.x(), m_placeBeforeTray.y()});
    keepPlaceAfterRestore();
    watchFrameAfterShow();
}

void frmMain::restoreMinimizedWindow() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

bool frmMain::isWindowActive() const {
    return isActiveWindow();
}

void frmMain::showMinimizedWindow() {
    m_trayWatch.stop();
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    show();
}

bool frmMain::isFocusShown() const {
    const QWidget* focused = focusWidget();
    return focused != nullptr && focused->isVisibleTo(this);
}

void frmMain::activateWindowByCaption() {
    raise();
    activateWindow();
}

void frmMain::keepPlaceAfterRestore() {
    QWindow* handle = windowHandle();
    if (handle == nullptr) {
        return;
    }
    const QPoint reported = handle->position();
    // The place is the inside's, which does not depend on whether the frame is known yet.
    if (const std::optional<ScreenPoint> back = m_restoredPlace.placeAfterMove(
            ScreenPoint{reported.x(), reported.y()}, RestoredPlace::Clock::now())) {
        handle->setPosition(back->x, back->y);
    }
}

}  // namespace wendrel
