#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

namespace wendrel {

// One object that the desktop calls on the session bus, answering the methods of one
// interface by hand. A call whose interface, method or arguments are not the object's gets an
// error and changes nothing.
class BusObject : public QDBusVirtualObject {
  public:
    BusObject(QString interfaceName, QString introspection)
        : m_interface(std::move(interfaceName)), m_introspection(std::move(introspection)) {}

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final;

  protected:
    // Answers one call of the interface; false when the object has no such method with these
    // argument types.
    virtual bool answer(const QDBusMessage& call, const QDBusConnection& connection) = 0;

  private:
    QString m_interface;
    QString m_introspection;
};

}  // namespace wendrel
