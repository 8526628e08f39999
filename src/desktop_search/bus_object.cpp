#include "desktop_search/bus_object.h"

namespace wendrel {

QString BusObject::introspect(const QString&) const {
    return m_introspection;
}

bool BusObject::answer(const QDBusMessage& call, const QDBusConnection& connection) const {
    if (m_noticed) {
        m_noticed();
    }
    const QString signature = call.signature();
    for (const BusMethod& method : m_methods) {
        if (call.member() == method.name && signature == method.signature) {
            method.answer(call, connection);
            return true;
        }
    }
    return false;
}

bool BusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // A method call may leave its interface out.
    const bool ours = message.interface().isEmpty() || message.interface() == m_interface;
    // Messages that are not method calls are taken without a reply. Since answer runs only when
    // ours holds, calls of other interfaces do not reach m_noticed.
    if (message.type() != QDBusMessage::MethodCallMessage ||
        (ours && answer(message, connection))) {
        return true;
    }
    if (!ours) {
        return false;  // the bus's own interfaces, such as introspection
    }
    connection.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("No method %1 taking (%2)").arg(message.member(), message.signature())));
    return true;
}

}  // namespace wendrel
