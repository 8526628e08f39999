#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

class QDBusVirtualObject;

namespace wendrel {

// The program's name on the desktop's session bus, the application id, and the connection that
// holds it. Whatever else the program answers on the bus hangs its objects here; calls are
// handled only from the event loop, so objects registered before it runs miss none.
class ApplicationBus {
  public:
    // The application id: the bus name, and the desktop entry's and AppStream file's names.
    static QString name();
    // Where the program answers org.freedesktop.Application.
    static QString objectPath();

    enum class Claim {
        Owned,          // this copy now holds the name
        HeldByAnother,  // a running copy holds it
        Unavailable,    // no session bus, or the bus refused
    };

    // On the session bus when none is given; a connection that is not connected makes every
    // claim Unavailable.
    explicit ApplicationBus(QDBusConnection connection = QDBusConnection::sessionBus());
    ~ApplicationBus();
    ApplicationBus(const ApplicationBus&) = delete;
    ApplicationBus& operator=(const ApplicationBus&) = delete;

    // The connection that holds, or is to hold, the name.
    QDBusConnection connection() const { return m_connection; }
    bool isConnected() const { return m_connection.isConnected(); }

    // Puts an object on the bus at the path, answering every interface it handles; false when
    // the path is taken or there is no bus. Not owned: it must outlive this.
    bool registerObject(const QString& path, QDBusVirtualObject* object);

    // Asks for the name without queueing behind another owner.
    Claim claim();

    // Runs whenever a caller asks the program to come forward (Activate, and Open and
    // ActivateAction, which the program has nothing else for), after the call is answered.
    // Requests that arrive before an action is set run once it is.
    void whenActivated(std::function<void()> action);

    // From a second start: asks the copy that holds the name to come forward, passing the
    // desktop's activation token, when one is given, as org.freedesktop.Application asks.
    // False when no copy answered within the bound.
    static bool activateRunningCopy(const QDBusConnection& connection,
                                    const QVariantMap& platformData);

  private:
    class ApplicationObject;

    QDBusConnection m_connection;
    std::unique_ptr<ApplicationObject> m_application;
};

}  // namespace wendrel
