#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "platform/global_key.h"
#include "platform/key_chord.h"
#include "support/temp_folder.h"

namespace wendrel::platform {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// A session bus of the test's own, and on it, when asked, the stand-in portal.
class PortalBus {
  public:
    explicit PortalBus(bool withPortal) {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForReadyRead(10000)) {
            return;
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_bus.emplace(QDBusConnection::connectToBus(m_address, QStringLiteral("portal-test")));
        if (!withPortal) {
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_portal.setProcessEnvironment(environment);
        m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_portal.start(QStringLiteral("/usr/bin/python3"),
                       {QString::fromUtf8(std::getenv("WENDREL_SOURCE_DIR")) +
                        QStringLiteral("/tests/ui/stand_in_portal.py")});
    }

    ~PortalBus() {
        if (m_bus) {
            m_bus->disconnectFromBus(QStringLiteral("portal-test"));
        }
        for (QProcess* process : {&m_portal, &m_daemon}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    bool portalUp() const {
        return m_bus && m_bus->interface()->isServiceRegistered(kPortal).value();
    }

    QDBusConnection& bus() { return *m_bus; }

    // What the stand-in portal tells the test through its own interface.
    QStringList bound() {
        const QDBusMessage reply = m_bus->call(testCall(QStringLiteral("Bound")));
        return reply.arguments().value(0).toStringList();
    }

    void press(const QString& shortcut) {
        QDBusMessage call = testCall(QStringLiteral("Press"));
        call << shortcut;
        m_bus->call(call);
    }

  private:
    static QDBusMessage testCall(const QString& method) {
        return QDBusMessage::createMethodCall(
            kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("io.github.wendrel.test.StandInPortal"), method);
    }

    QProcess m_daemon;
    QProcess m_portal;
    QString m_address;
    std::optional<QDBusConnection> m_bus;
};

bool boundBecomes(PortalBus& portal, const QStringList& shortcuts) {
    return QTest::qWaitFor([&] { return portal.bound() == shortcuts; }, 5000);
}

KeyChord chord(const char* text) {
    return *parseKeyChord(test::u16(text));
}

// The portal binds the one shortcut with the chord as its preferred trigger; its Activated
// signal for that session is a press, and a session let go, or replaced by a new key, is none.
TEST(PortalGlobalKey, TheShortcutIsBoundWithTheChordAndItsActivationIsAPress) {
    PortalBus portal(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.portalUp(); }, 10000));
    int presses = 0;
    const std::unique_ptr<GlobalKey> key =
        makePortalGlobalKey(portal.bus(), [&presses] { ++presses; });

    EXPECT_EQ(key->hold(chord("ctrl+alt+b")), GlobalKey::Result::Held);
    EXPECT_TRUE(boundBecomes(portal, {QStringLiteral("bring-forward CTRL+ALT+b")}));
    portal.press(QStringLiteral("bring-forward"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 5000)) << presses;

    EXPECT_EQ(key->hold(chord("super+f5")), GlobalKey::Result::Held);
    EXPECT_TRUE(boundBecomes(portal, {QStringLiteral("bring-forward LOGO+F5")}));
    portal.press(QStringLiteral("bring-forward"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, 5000)) << presses;

    key->release();
    EXPECT_TRUE(boundBecomes(portal, {}));
    // The portal's news of the closed session comes late: it is no press.
    portal.press(QStringLiteral("bring-forward"));
    QTest::qWait(300);
    EXPECT_EQ(presses, 2);
}

TEST(PortalGlobalKey, ABusWithoutThePortalIsNoRoute) {
    PortalBus bus(false);
    ASSERT_TRUE(bus.bus().isConnected());
    const std::unique_ptr<GlobalKey> key = makePortalGlobalKey(bus.bus(), [] {});
    EXPECT_EQ(key->hold(chord("ctrl+alt+b")), GlobalKey::Result::NoRoute);
}

}  // namespace
}  // namespace wendrel::platform
