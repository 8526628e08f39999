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
    // The main window's mouse-move handler passes each movement on, with its horizontal
    // coordinate in twips. While the icon is shown, a movement that carries the icon's left
    // double-click runs the double-click action; every other one does nothing.
    virtual void windowMouseMove(float xTwips) = 0;
};

// The mouse event on the tray icon that a movement at xTwips carries: the coordinate divided by
// the twips per pixel, to the nearest integer, a half going to the even neighbour.
int trayMouseEvent(float xTwips, float twipsPerPixel);

// The main window's tray icon: Shell_NotifyIconA with one NOTIFYICONDATA record, filled here once
// and passed to every call: the ANSI form's first version, the window (an HWND), ID 1, the flags
// for message, icon and tip (7), WM_MOUSEMOVE (512) as the callback message, the icon (an
// HICON) and the tip "Wendrel" with a NUL and blanks to 64 bytes. Its size is that version's
// size on the system built for: 88 bytes where handles are 32 bits, 104 where they are 64.
// add() answers false when the shell has no notification area to take the icon.
std::unique_ptr<NotifyIcon> makeNotifyIcon(void* window, void* icon,
                                           std::function<void()> onDoubleClick);
#else
// Builds the tray icon once; onDoubleClick runs for a double-click on the shown icon.
using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>(
    const QIcon& icon, std::function<void()> onDoubleClick)>;

// True only for the activation of the icon that brings the window back: a double-click.
bool restoresWindow(QSystemTrayIcon::ActivationReason reason);

// True when the desktop's notification area is a StatusNotifier host, as on KDE and on GNOME
// with AppIndicator: Qt then shows the icon there, and such a host reports clicks but never a
// double-click.
bool trayHostReportsNoDoubleClick(const QDBusConnection& bus);

// The desktop's system tray icon with the tip "Wendrel". Only a double-click acts; every other
// activation is ignored. A notification area that reports no double-click counts as none: the
// icon could never bring the window back.
std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon,
                                             std::function<void()> onDoubleClick);
#endif

}  // namespace wendrel::platform
