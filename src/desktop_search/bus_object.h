#pragma once

#include <functional>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

namespace wendrel {

// One method of an object's interface: its name, its arguments' D-Bus signature, and what
// answers a call of it.
struct BusMethod {
    QString name;
    QString signature;
    std::function<void(const QDBusMessage& call, const QDBusConnection& connection)> answer;
};

// One object that the desktop calls on the session bus, answering the methods of one
// interface by hand. A call whose interface, method or arguments are not the object's gets an
// error and changes nothing.
class BusObject : public QDBusVirtualObject {
  public:
    // noticed, when set, runs for every call of the interface before it is answered or refused;
    // it is a function kept by the caller, looked at on each call.
    BusObject(QString interfaceName, QString introspection, const std::function<void()>& noticed)
        : m_interface(std::move(interfaceName)),
          m_introspection(std::move(introspection)),
          m_noticed(noticed) {}

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final;

  protected:
    // The interface's methods, given once by the object's constructor.
    void answerWith(std::vector<BusMethod> methods) { m_methods = std::move(methods); }

  private:
    // Answers one call of the interface; false when the object has no such method with these
    // argument types.
    bool answer(const QDBusMessage& call, const QDBusConnection& connection) const;

    QString m_interface;
    QString m_introspection;
    const std::function<void()>& m_noticed;
    std::vector<BusMethod> m_methods;
};

}  // namespace wendrel
