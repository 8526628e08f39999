/*
 * Checks which tray activations restore the window, that an icon stays unadded where there is no
 * notification area, and how a StatusNotifier watcher's answer decides whether double clicks go
 * unreported. For the last, a private session bus carries a question from the test thread to a
 * fake watcher living on a second thread. Each round sets the watcher up fully before the question
 * is asked, and takes both connections down before the next round reuses their names.
 */
#include "platform/tray_icon.h"

#include <gtest/gtest.h>

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include "support/private_session_bus.h"
#include "ui/program_icon.h"

namespace wendrel {
namespace {

TEST(TrayIcon, OnlyADoubleClickBringsTheWindowBack) {
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    } cases[] = {
        {QSystemTrayIcon::DoubleClick, true}, {QSystemTrayIcon::Trigger, false},
        {QSystemTrayIcon::Context, false},    {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Unknown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        EXPECT_EQ(platform::restoresWindow(c.reason), c.restores);
    }
}

TEST(TrayIcon, WithoutANotificationAreaTheIconIsNeverShown) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // the offscreen platform has none
    int doubleClicks = 0;
    const std::unique_ptr<platform::TrayIcon> icon =
        platform::makeSystemTrayIcon(programIcon(), [&] { ++doubleClicks; });
    EXPECT_FALSE(icon->add());
    EXPECT_FALSE(icon->isAdded());
    // Removing an icon that was never added has to be harmless, and must not run the double-click
    // callback.
    icon->remove();
    EXPECT_EQ(doubleClicks, 0);
}

// The StatusNotifier watcher of a desktop whose panel may or may not have registered its host.
class Watcher : public QDBusVirtualObject {
  public:
    explicit Watcher(bool hostRegistered) : m_hostRegistered(hostRegistered) {}
    QString introspect(const QString&) const override { return {}; }
    // Answers only a property Get whose second argument is the host property; the interface in the
    // first is not checked. With fewer arguments value(1) yields an invalid QVariant, so the
    // comparison fails without reading out of range. Returning false leaves the call unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Get") ||
            message.arguments().value(1).toString() !=
                QStringLiteral("IsStatusNotifierHostRegistered")) {
            return false;
        }
        // A property Get replies with a D-Bus variant, so the bool is wrapped; sent bare, the
        // reply would have another signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_hostRegistered))));
        return true;
    }

  private:
    bool m_hostRegistered;
};

// The watcher answers on a thread of its own, so that the question, which waits for the
// answer, finds it listening.
class WatcherOnItsOwnThread {
  public:
    WatcherOnItsOwnThread(const QString& address, bool hostRegistered) {
        m_thread.start();
        // The calls below run on the thread m_context belongs to. Left on the constructing thread,
        // a blocking queued call would deadlock. Blocking also keeps the captured references valid
        // and has the service registration attempted before the constructor returns.
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_watcher = std::make_unique<Watcher>(hostRegistered);
                QDBusConnection bus = QDBusConnection::connectToBus(address, kName);
                bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"),
                                          m_watcher.get());
                bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~WatcherOnItsOwnThread() {
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                // The connection goes first, so that it never refers to a destroyed watcher.
                QDBusConnection::disconnectFromBus(kName);
                m_watcher.reset();
                // Only the thread an object lives in may move it away, so this happens here,
                // before m_context is destroyed on the other thread.
                m_context.moveToThread(nullptr);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        // A QThread must not be destroyed while it still runs.
        m_thread.wait();
    }

  private:
    static inline const QString kName = QStringLiteral("wendrel-test-watcher");
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<Watcher> m_watcher;
};

TEST(TrayIcon, ANotificationAreaThatReportsNoDoubleClickIsTold) {
    test::PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.address().isEmpty()) << "dbus-daemon gave no address";
    const struct {
        const char* label;
        bool watcher;
        bool hostRegistered;
        bool reportsNoDoubleClick;
    } cases[] = {
        {"no watcher: an XEmbed tray, if any", false, false, false},
        {"a watcher without a host", true, false, false},
        {"a watcher with a host", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<WatcherOnItsOwnThread> watcher;
        if (c.watcher) {
            watcher = std::make_unique<WatcherOnItsOwnThread>(daemon.address(), c.hostRegistered);
        }
        const QString name = QStringLiteral("wendrel-test-question");
        EXPECT_EQ(platform::trayHostReportsNoDoubleClick(
                      QDBusConnection::connectToBus(daemon.address(), name)),
                  c.reportsNoDoubleClick);
        // connectToBus hands back an existing connection of the same name, so without this the
        // next case would reuse the old one.
        QDBusConnection::disconnectFromBus(name);
    }
    const QString unreachable = QStringLiteral("wendrel-test-unreachable");
    EXPECT_FALSE(platform::trayHostReportsNoDoubleClick(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), unreachable)));
    QDBusConnection::disconnectFromBus(unreachable);
}

}  // namespace
}  // namespace wendrel
