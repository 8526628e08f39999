#include "desktop_bus/bus_object.h"

namespace wendrel {

namespace {

// The D-Bus signature of the arguments: their types one after the other.
QString signatureOf(const std::vector<BusArgument>& arguments) {
    QString signature;
    for (const BusArgument& argument : arguments) {
        signature += argument.type;
    }
    return signature;
}

QString introspectedArguments(const std::vector<BusArgument>& arguments, const QString& direction) {
    QString text;
    for (const BusArgument& argument : arguments) {
        text += QStringLiteral("      <arg type=\"%1\" name=\"%2\" direction=\"%3\"/>\n")
                    .arg(argument.type, argument.name, direction);
    }
    return text;
}

}  // namespace

QString BusObject::introspect(const QString&) const {
    QString text = QStringLiteral("  <interface name=\"%1\">\n").arg(m_interface);
    for (const BusMethod& method : m_methods) {
        text += QStringLiteral("    <method name=\"%1\">\n").arg(method.name) +
                introspectedArguments(method.in, QStringLiteral("in")) +
                introspectedArguments(method.out, QStringLiteral("out")) +
                QStringLiteral("    </method>\n");
    }
    return text + QStringLiteral("  </interface>\n");
}

bool BusObject::answer(const QDBusMessage& call, const QDBusConnection& connection) const {
    if (m_noticed) {
        m_noticed();
    }
    const QString signature = call.signature();
    for (const BusMethod& method : m_methods) {
        if (call.member() == method.name && signature == signatureOf(method.in)) {
            method.answer(call, connection);
            return true;
        }
    }
    return false;
}

bool BusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // A method call may leave its interface out.
    const bool ours = message.interface().isEmpty() || message.interface() == m_interface;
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
