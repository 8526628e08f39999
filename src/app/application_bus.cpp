/*
 * Lets one copy of the program own a name on the session bus, and lets a second start ask that
 * copy to come forward. The constructor puts an object on the bus path, claim() then tries to take
 * the name, and whenActivated() supplies the action that incoming calls run. Calls that arrive
 * before there is an action are counted and made up for once it is set. A start that finds the
 * name held can use activateRunningCopy(), which sends the Activate call that handleMessage()
 * answers in the other process.
 */
#include "app/application_bus.h"

#include <utility>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QMetaObject>

namespace wendrel {

namespace {

const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");
// Answered at once by a running copy; a copy that takes longer is hung, and a second start
// does not wait for it.
constexpr int kActivateTimeoutMs = 5000;

}  // namespace

// org.freedesktop.Application on the program's path: every method brings the window forward.
class ApplicationBus::ApplicationObject : public QDBusVirtualObject {
  public:
    // Stores the action and runs it once for each activation that came too early: two calls
    // received before this one mean two runs now. An empty action runs nothing and leaves the
    // count as it is.
    void whenActivated(std::function<void()> action) {
        m_action = std::move(action);
        for (; m_pending > 0 && m_action; --m_pending) {
            m_action();
        }
    }

    // Describes the interface to tools that inspect the bus. The text is separate from the
    // dispatch in handleMessage(), so a method added to one has to be added to the other.
    QString introspect(const QString& path) const override {
        if (path != ApplicationBus::objectPath()) {
            return {};
        }
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Application\">"
            "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" "
            "direction=\"in\"/></method>"
            "<method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
            "<method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" "
            "direction=\"in\"/><arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
            "</interface>");
    }

    // Returning false tells Qt that the message was not handled here. A call that names no
    // interface is refused too, since the comparison is exact. Arguments are not read: URIs and
    // action names make no difference to what happens.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() != kApplicationInterface ||
            message.path() != ApplicationBus::objectPath()) {
            return false;
        }
        const QString& member = message.member();
        if (member != QStringLiteral("Activate") && member != QStringLiteral("Open") &&
            member != QStringLiteral("ActivateAction")) {
            return false;
        }
        // Sent before any work is done, because the caller may be blocked waiting for it.
        connection.send(message.createReply());
        // After the answer, from the event loop: bringing the window forward lets events run.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (m_action) {
                    m_action();
                } else {
                    ++m_pending;
                }
            },
            Qt::QueuedConnection);
        return true;
    }

  private:
    // Receiver of the queued calls. Qt drops calls still queued for a destroyed receiver, so none
    // runs with a dangling this after the object is gone.
    QObject m_context;
    std::function<void()> m_action;
    // Activations received while no action was set.
    int m_pending = 0;
};

QString ApplicationBus::name() {
    return QStringLiteral("io.github.wendrel.wendrel");
}

// The bus name with its dots turned into slashes, as org.freedesktop.Application expects, so the
// two must change together.
QString ApplicationBus::objectPath() {
    return QStringLiteral("/io/github/wendrel/wendrel");
}

// The object is registered before claim() can take the name, so whoever finds the name owned also
// finds something at the path.
ApplicationBus::ApplicationBus(QDBusConnection connection)
    : m_connection(std::move(connection)), m_application(std::make_unique<ApplicationObject>()) {
    registerObject(objectPath(), m_application.get());
}

// Unregisters while m_application still exists, as members are destroyed only after this body; the
// bus is left with no pointer to a deleted object.
ApplicationBus::~ApplicationBus() {
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(objectPath());
    }
}

// Returns false without a connection or when Qt refuses the path. Only a pointer is handed over,
// so the object has to outlive its registration.
bool ApplicationBus::registerObject(const QString& path, QDBusVirtualObject* object) {
    return m_connection.isConnected() && m_connection.registerVirtualObject(path, object);
}

// Unavailable means the bus could not be asked or gave an error, which is different from
// HeldByAnother, where another connection has the name.
ApplicationBus::Claim ApplicationBus::claim() {
    if (!m_connection.isConnected() || m_connection.interface() == nullptr) {
        return Claim::Unavailable;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_connection.interface()->registerService(name(),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return Claim::Unavailable;
    }
    switch (reply.value()) {
        case QDBusConnectionInterface::ServiceRegistered:
            return Claim::Owned;
        case QDBusConnectionInterface::ServiceNotRegistered:
        case QDBusConnectionInterface::ServiceQueued:
            break;
    }
    return Claim::HeldByAnother;
}

void ApplicationBus::whenActivated(std::function<void()> action) {
    m_application->whenActivated(std::move(action));
}

// Blocks the calling thread until the answer or the timeout. True means the other copy accepted
// the call, not that its window is already forward, since it answers first. An error or a timeout
// gives false.
bool ApplicationBus::activateRunningCopy(const QDBusConnection& connection,
                                         const QVariantMap& platformData) {
    QDBusMessage call = QDBusMessage::createMethodCall(name(), objectPath(), kApplicationInterface,
                                                       QStringLiteral("Activate"));
    call << platformData;
    const QDBusMessage reply = connection.call(call, QDBus::Block, kActivateTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace wendrel
