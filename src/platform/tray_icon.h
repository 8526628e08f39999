#pragma once

#include <functional>
#include <memory>

#include <QSystemTrayIcon>

class QDBusConnection;
class QIcon;

namespace wendrel::platform {

// The program's icon in the desktop's notification area.
class TrayIcon {
  public:
    virtual ~TrayIcon() = default;

    // Shows the icon; returns false when there is no notification area to show it in.
    virtual bool add() = 0;
    // Takes the icon away; taking away an icon that is not shown changes nothing.
    virtual void remove() = 0;
    // True while the icon is shown.
    virtual bool isAdded() const = 0;
};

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

}  // namespace wendrel::platform
