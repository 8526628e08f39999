#include "platform/tray_icon.h"

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QIcon>

namespace wendrel::platform {

namespace {

// Qt's tray icon object is made only when the window first goes to the tray: a start that
// never does pays nothing for it.
class SystemTrayIcon : public TrayIcon {
  public:
    SystemTrayIcon(const QIcon& icon, std::function<void()> onDoubleClick)
        : m_image(icon), m_onDoubleClick(std::move(onDoubleClick)) {}

    bool add() override {
        // Without a notification area that reports a double-click, the icon could never bring
        // the window back.
        if (!QSystemTrayIcon::isSystemTrayAvailable() ||
            trayHostReportsNoDoubleClick(QDBusConnection::sessionBus())) {
            return false;
        }
        QSystemTrayIcon& icon = madeIcon();
        icon.show();
        return icon.isVisible();
    }

    void remove() override {
        if (m_icon) {
            m_icon->hide();
        }
    }

    // Qt keeps an icon shown while its notification area is gone, to put it into the next one.
    bool isAdded() const override {
        return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    }

  private:
    QSystemTrayIcon& madeIcon() {
        if (!m_icon) {
            m_icon = std::make_unique<QSystemTrayIcon>(m_image);
            m_icon->setToolTip(QStringLiteral("Wendrel"));
            QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                             [this](QSystemTrayIcon::ActivationReason reason) {
                                 if (restoresWindow(reason) && m_onDoubleClick) {
                                     m_onDoubleClick();
                                 }
                             });
        }
        return *m_icon;
    }

    QIcon m_image;
    std::function<void()> m_onDoubleClick;
    std::unique_ptr<QSystemTrayIcon> m_icon;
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
