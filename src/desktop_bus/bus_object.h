#pragma once

#include <functional>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

namespace wendrel {

// One argument of a method: its D-Bus type and the name the interface gives it.
struct BusArgument {
    QString type;
    QString name;
};

// One method of an object's interface: its name, the arguments it takes and gives, and what
// answers a call of it.
struct BusMethod {
    QString name;
    std::vector<BusArgument> in;
    std::vector<BusArgument> out;
    std::function<void(const QDBusMessage& call, const QDBusConnection& connection)> answer;
};

// One object that the desktop calls on the session bus, answering the methods of one
// interface by hand. A call whose interface, method or arguments are not the object's gets an
// error and changes nothing.
class BusObject : public QDBusVirtualObject {
  public:
    // noticed, when set, runs for every call of the interface before it is answered or refused;
    // it is a function kept by the caller, looked at on each call.
    BusObject(QString interfaceName, const std::function<void()>& noticed)
        : m_interface(std::move(interfaceName)), m_noticed(noticed) {}

    // The interface as its methods declare it.
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final;

  protected:
    // The interface's methods, given once by the object's constructor; they are the
    // interface's introspection as well.
    void answerWith(std::vector<BusMethod> methods) { m_methods = std::move(methods); }

  private:
    // Answers one call of the interface; false when the object has no such method with these
    // argument types.
    bool answer(const QDBusMessage& call, const QDBusConnection& connection) const;

    QString m_interface;
    const std::function<void()>& m_noticed;
    std::vector<BusMethod> m_methods;
};

}  // namespace wendrel
