/*
 * Holds one global shortcut through the desktop portal's GlobalShortcuts interface on D-Bus.
 * hold() asks in a blocking call whether the portal offers it, then requests a session and returns
 * without waiting for one. The answer reaches sessionCreated(), which binds the shortcut, and
 * later presses reach activated(). m_active says whether signals still count, and m_session stays
 * empty until the portal has named the session. The slots need a running event loop to be called.
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QRandomGenerator>

#include "platform/global_key.h"

namespace wendrel::platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kShortcutId = QStringLiteral("bring-forward");
constexpr int kPortalTimeoutMs = 2000;

// One shortcut as BindShortcuts takes it: (s a{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};

// The order of the fields is the wire format: id, then properties, the same here and in the
// reading operator.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

}  // namespace wendrel::platform

// The macro specializes a Qt template, which must happen at global scope and before the type is
// first used as a meta type; hence the namespace is closed and opened again around it.
Q_DECLARE_METATYPE(wendrel::platform::Shortcut)

namespace wendrel::platform {

namespace {

// The portal's answers come as signals, which QtDBus delivers to slots only.
class PortalGlobalKey : public QObject, public GlobalKey {
    Q_OBJECT

  public:
    PortalGlobalKey(QDBusConnection bus, std::function<void()> onPressed)
        : m_bus(std::move(bus)), m_onPressed(std::move(onPressed)) {
        // Known to the type system before the first connection to a slot that takes it, which
        // would fail otherwise.
        qRegisterMetaType<QDBusObjectPath>();
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
    }

    ~PortalGlobalKey() override { release(); }

    // Held means that the request is on its way, not that the portal has granted it: what comes
    // later is not reported to the caller.
    Result hold(const KeyChord& chord) override {
        release();
        if (!offersShortcuts()) {
            return Result::NoRoute;
        }
        // Kept in a member because it is needed only in sessionCreated(), after this call has
        // returned.
        m_trigger = QString::fromStdString(portalTrigger(chord));
        m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                      this, SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        const QString token = newToken();
        expectResponse(token, SLOT(sessionCreated(uint, QVariantMap)));
        QDBusMessage create = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("CreateSession"));
        create << QVariantMap{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), newToken()}};
        // The reply to the call itself is not read; the outcome comes as the Response signal that
        // expectResponse() listens for.
        m_bus.asyncCall(create, kPortalTimeoutMs);
        m_active = true;
        return Result::Held;
    }

    void release() override {
        if (!m_active) {
            return;
        }
        // Cleared first, so that an answer or a press delivered after this is ignored by the
        // slots.
        m_active = false;
        m_bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface,
                         QStringLiteral("Activated"), this,
                         SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        if (!m_session.isEmpty()) {
            m_bus.asyncCall(QDBusMessage::createMethodCall(
                kPortalService, m_session, kSessionInterface, QStringLiteral("Close")));
            m_session.clear();
        }
    }

  private slots:
    void sessionCreated(uint response, const QVariantMap& results) {
        // Response 0 is the portal's success; any other code leaves the shortcut unbound.
        if (!m_active || response != 0) {
            return;
        }
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The handle is accepted both as an object path and as a plain string.
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        if (m_session.isEmpty()) {
            return;
        }
        // Each request has its own object path, so binding takes a fresh token and a listener of
        // its own.
        const QString token = newToken();
        expectResponse(token, SLOT(shortcutsBound(uint, QVariantMap)));
        const QList<Shortcut> shortcuts{
            {kShortcutId,
             {{QStringLiteral("description"), QStringLiteral("Bring the Wendrel search bar")},
              {QStringLiteral("preferred_trigger"), m_trigger}}}};
        QDBusMessage bind = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("BindShortcuts"));
        // The arguments must match the signature (o a(sa{sv}) s a{sv}) in order and type, so the
        // session goes in as an object path and not as a string.
        bind << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts)
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        m_bus.asyncCall(bind, kPortalTimeoutMs);
    }

    // Gives expectResponse() a slot to connect; the answer to the binding changes nothing here.
    void shortcutsBound(uint, const QVariantMap&) {}

    void activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                   const QVariantMap&) {
        // The subscription names no session, so the session and the shortcut's id are compared
        // here before the press counts.
        if (m_active && session.path() == m_session && shortcut == kShortcutId && m_onPressed) {
            m_onPressed();
        }
    }

  private:
    bool offersShortcuts() const {
        if (!m_bus.isConnected()) {
            return false;
        }
        QDBusMessage get = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << kShortcutsInterface << QStringLiteral("version");
        // Any property would need the interface to exist, so a normal reply of whatever version is
        // enough; an error or two seconds of silence means there is no route.
        return m_bus.call(get, QDBus::Block, kPortalTimeoutMs).type() == QDBusMessage::ReplyMessage;
    }

    // The portal answers on a request object whose path it derives from the caller's unique
    // name and the token; listened to before the call, so that no answer is missed.
    void expectResponse(const QString& token, const char* slot) {
        // A unique name such as ":1.42" loses its colon and becomes "1_42", so with the token
        // "wendrel7" the path ends in "request/1_42/wendrel7".
        QString sender = m_bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        m_bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this,
                      slot);
    }

    static QString newToken() {
        // Letters and digits only, since the token becomes an element of an object path.
        return QStringLiteral("wendrel%1").arg(QRandomGenerator::global()->generate());
    }

    QDBusConnection m_bus;
    std::function<void()> m_onPressed;
    QString m_trigger;
    QString m_session;
    bool m_active = false;
};

}  // namespace

std::unique_ptr<GlobalKey> makePortalGlobalKey(const QDBusConnection& bus,
                                               std::function<void()> onPressed) {
    return std::make_unique<PortalGlobalKey>(bus, std::move(onPressed));
}

}  // namespace wendrel::platform

#include "global_key_portal.moc"
