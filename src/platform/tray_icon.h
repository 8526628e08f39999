#pragma once

#include <functional>
#include <memory>

#ifndef _WIN32
#include <QSystemTrayIcon>

class QDBusConnection;
class QIcon;
#endif

namespace wendrel::platform {

// The program's icon in the desktop's notification area.
class TrayIcon {
  public:
    virtual ~TrayIcon() = default;

    // Shows the icon; returns false when there is no notification area to show it in.
    virtual bool add() = 0;
    // Takes the icon away; taking away an icon that is not shown changes nothing.
    virtual void remove() = 0;
    // True while the icon is shown; false once the notification area that showed it has gone.
    virtual bool isAdded() const = 0;
};

#ifdef _WIN32
// The Windows notification-area icon, whose notifications reach the main window as mouse
// movements over it.
class NotifyIcon : public TrayIcon {
  public:
    // Each mouse movement the main window gets, in twips: the icon's events arrive this way, and
    // a left double-click on the shown icon runs the double-click action.
    virtual void windowMouseMove(float xTwips) = 0;
};

// The mouse event that a movement at xTwips carries (pixels, rounded half to even).
int trayMouseEvent(float xTwips, float twipsPerPixel);

// The main window's tray icon (Shell_NotifyIconA, its first NOTIFYICONDATA version, reporting
// by WM_MOUSEMOVE), tip "Wendrel"; add() is false when the shell has no notification area.
std::unique_ptr<NotifyIcon> makeNotifyIcon(void* window, void* icon,
                                           std::function<void()> onDoubleClick);
#else
// Builds the tray icon once; onDoubleClick runs for a double-click on the shown icon.
using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>(
    const QIcon& icon, std::function<void()> onDoubleClick)>;

// True only for the activation that brings the window back: a double-click.
bool restoresWindow(QSystemTrayIcon::ActivationReason reason);

// True when the notification area is a StatusNotifier host (KDE, GNOME's AppIndicator), which
// reports clicks but never a double-click.
bool trayHostReportsNoDoubleClick(const QDBusConnection& bus);

// The system tray icon, tip "Wendrel", acting on a double-click only; a notification area that
// reports no double-click counts as none, since the icon could never bring the window back.
std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon,
                                             std::function<void()> onDoubleClick);
#endif

}  // namespace wendrel::platform
