#include "platform/tray_icon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QIcon>

namespace wendrel::platform {

namespace {

class SystemTrayIcon : public TrayIcon {
  public:
    SystemTrayIcon(const QIcon& icon, std::function<void()> onDoubleClick)
        : m_onDoubleClick(std::move(onDoubleClick)) {
        m_icon.setIcon(icon);
        m_icon.setToolTip(QStringLiteral("Wendrel"));
        QObject::connect(&m_icon, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (restoresWindow(reason) && m_onDoubleClick) {
                                 m_onDoubleClick();
                             }
                         });
    }

    bool add() override {
        // Without a notification area that reports a double-click, the icon could never bring
        // the window back.
        if (!QSystemTrayIcon::isSystemTrayAvailable() ||
            trayHostReportsNoDoubleClick(QDBusConnection::sessionBus())) {
            return false;
        }
        m_icon.show();
        return m_icon.isVisible();
    }

    void remove() override { m_icon.hide(); }

    // Qt keeps an icon shown while its notification area is gone, to put it into the next one.
    bool isAdded() const override {
        return m_icon.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    }

  private:
    QSystemTrayIcon m_icon;
    std::function<void()> m_onDoubleClick;
};

}  // namespace

// Asked the way Qt asks before it puts the icon in such a host rather than in an XEmbed tray;
// a host that does not answer within a second counts as none.
bool trayHostReportsNoDoubleClick(const QDBusConnection& bus) {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcher)) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

bool restoresWindow(QSystemTrayIcon::ActivationReason reason) {
    return reason == QSystemTrayIcon::DoubleClick;
}

std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon,
                                             std::function<void()> onDoubleClick) {
    return std::make_unique<SystemTrayIcon>(icon, std::move(onDoubleClick));
}

}  // namespace wendrel::platform
