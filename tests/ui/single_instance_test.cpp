#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include "app/application_bus.h"
#include "app/instance_socket.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

// A session bus of the test's own, and connections to it, each a client of its own.
class PrivateBus {
  public:
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForReadyRead(10000)) {
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        for (const QString& name : m_names) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QDBusConnection connect() {
        m_names << QStringLiteral("single-instance-%1").arg(m_names.size());
        return QDBusConnection::connectToBus(m_address, m_names.back());
    }

  private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// Runs a blocking call of a second start on a thread of its own, while this thread's event loop
// lets the first copy, in the same process here, answer.
template <typename Call>
auto whileAnswering(Call call) {
    std::future<decltype(call())> result = std::async(std::launch::async, call);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    return result.get();
}

QDBusMessage::MessageType callApplication(const QDBusConnection& bus, const QString& method,
                                          const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(ApplicationBus::name(), ApplicationBus::objectPath(),
                                       QStringLiteral("org.freedesktop.Application"), method);
    call.setArguments(arguments);
    return whileAnswering([&] { return bus.call(call, QDBus::Block, 5000).type(); });
}

// The first copy holds the application id; a later one finds it held, and its Activate, and
// Open and ActivateAction likewise, bring the first copy forward once it has said what that
// does. Once the first copy's connection is gone, the name is free again.
TEST(ApplicationBus, TheFirstCopyHoldsTheNameAndEveryApplicationMethodBringsItForward) {
    PrivateBus bus;
    std::optional<ApplicationBus> first(std::in_place, bus.connect());
    ASSERT_TRUE(first->isConnected());
    EXPECT_EQ(first->claim(), ApplicationBus::Claim::Owned);
    ApplicationBus second(bus.connect());
    EXPECT_EQ(second.claim(), ApplicationBus::Claim::HeldByAnother);

    EXPECT_TRUE(whileAnswering(
        [&] { return ApplicationBus::activateRunningCopy(second.connection(), {}); }));
    int activations = 0;
    // The call is answered on this thread, which posts the activation as it answers.
    QCoreApplication::sendPostedEvents();
    // Asked before it knew what to do: done once it knows.
    first->whenActivated([&activations] { ++activations; });
    EXPECT_EQ(activations, 1);

    const QVariantMap none;
    EXPECT_EQ(callApplication(second.connection(), QStringLiteral("Open"),
                              {QStringList{QStringLiteral("file:///x")}, none}),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(callApplication(second.connection(), QStringLiteral("ActivateAction"),
                              {QStringLiteral("x"), QVariantList{}, none}),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 3; }, 5000)) << activations;
    EXPECT_EQ(callApplication(second.connection(), QStringLiteral("Quit"), {}),
              QDBusMessage::ErrorMessage);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(activations, 3);

    const QString held = first->connection().name();
    first.reset();
    QDBusConnection::disconnectFromBus(held);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return second.claim() == ApplicationBus::Claim::Owned; }, 5000));
}

// Without a bus: the lock decides, the socket carries one line, and a peer that says anything
// else is cut off unheard.
TEST(InstanceSocket, TheLockDecidesAndOnlyTheRequestLineBringsTheCopyForward) {
    test::TempFolder folder;
    const std::string runtime = (folder.path() / "runtime").string();
    ::mkdir(runtime.c_str(), 0700);
    InstanceSocket first(runtime);
    ASSERT_EQ(first.claim(), InstanceSocket::Claim::Owned);
    int activations = 0;
    first.whenActivated([&activations] { ++activations; });
    InstanceSocket second(runtime);
    EXPECT_EQ(second.claim(), InstanceSocket::Claim::HeldByAnother);

    EXPECT_TRUE(whileAnswering([&second] { return second.activateRunningCopy(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));

    QLocalSocket stranger;
    stranger.connectToServer(QString::fromStdString(runtime + "/io.github.wendrel.wendrel.socket"));
    ASSERT_TRUE(stranger.waitForConnected(5000));
    stranger.write("quit\n");
    stranger.flush();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 5000));
    // Cut off after its line was read, on this thread: an activation would be posted by now.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(activations, 1);
}

// Peers that connect and say nothing keep no later start from being answered; the socket is
// the user's alone while the copy runs, and goes with it.
TEST(InstanceSocket, SilentPeersStopNoHandOverAndTheSocketGoesWithTheCopy) {
    test::TempFolder folder;
    const std::string runtime = (folder.path() / "runtime").string();
    ::mkdir(runtime.c_str(), 0700);
    const std::string socketPath = runtime + "/io.github.wendrel.wendrel.socket";
    std::optional<InstanceSocket> first(std::in_place, runtime);
    ASSERT_EQ(first->claim(), InstanceSocket::Claim::Owned);
    int activations = 0;
    first->whenActivated([&activations] { ++activations; });
    struct stat status {};
    ASSERT_EQ(::stat(socketPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);

    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 40; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(QString::fromStdString(socketPath));
        ASSERT_TRUE(silent.back()->waitForConnected(5000));
    }
    // Once the copy has taken them all, the oldest past its bound are cut off.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::count_if(silent.begin(), silent.end(), [](const auto& peer) {
                       return peer->state() == QLocalSocket::UnconnectedState;
                   }) >= 24;
        },
        5000));
    InstanceSocket second(runtime);
    EXPECT_EQ(second.claim(), InstanceSocket::Claim::HeldByAnother);
    EXPECT_TRUE(whileAnswering([&second] { return second.activateRunningCopy(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));

    first.reset();
    EXPECT_NE(::stat(socketPath.c_str(), &status), 0);
    EXPECT_EQ(second.claim(), InstanceSocket::Claim::Owned);
}

// What sits at the lock's or the socket's path and is not the program's is removed, never
// followed, and the lock is taken: one copy runs and the next hands over. A folder there cannot be
// removed: the start says so in one line and runs on its own.
TEST(InstanceSocket, APathThatIsNotTheProgramsIsRemovedOrToldInOneLine) {
    const struct {
        const char* label;
        const char* name;  // the lock or the socket
        const char* planted;
        bool removable;
    } cases[] = {
        {"a link at the lock to a file", "lock", "link", true},
        {"a dangling link at the lock", "lock", "dangling", true},
        {"another user's file at the lock", "lock", "stranger", true},
        {"a folder at the lock", "lock", "folder", false},
        {"a link at the socket to a file", "socket", "link", true},
        {"another user's file at the socket", "socket", "stranger", true},
        {"a folder at the socket", "socket", "folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const std::string runtime = (folder.path() / "runtime").string();
        ::mkdir(runtime.c_str(), 0700);
        const std::string path = runtime + "/io.github.wendrel.wendrel." + c.name;
        const std::filesystem::path target = folder.write("target", "kept");
        const std::string planted = c.planted;
        if (planted == "link") {
            std::filesystem::create_symlink(target, path);
        } else if (planted == "dangling") {
            std::filesystem::create_symlink(folder.path() / "missing", path);
        } else if (planted == "stranger") {
            if (::getuid() != 0) {
                continue;  // only the superuser gives a file away
            }
            folder.write("runtime/io.github.wendrel.wendrel." + std::string(c.name), "theirs");
            ASSERT_EQ(::chown(path.c_str(), ::getuid() + 1, ::getgid() + 1), 0);
        } else {
            std::filesystem::create_directories(std::filesystem::path(path) / "inside");
        }

        InstanceSocket first(runtime);
        if (!c.removable) {
            EXPECT_EQ(first.claim(), InstanceSocket::Claim::Unavailable);
            EXPECT_EQ(first.problem(), "wendrel: " + path +
                                           " is not the program's and cannot be removed; "
                                           "running on its own");
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path) / "inside"));
            continue;
        }
        ASSERT_EQ(first.claim(), InstanceSocket::Claim::Owned);
        EXPECT_EQ(first.problem(), "");
        int activations = 0;
        first.whenActivated([&activations] { ++activations; });
        InstanceSocket second(runtime);
        EXPECT_EQ(second.claim(), InstanceSocket::Claim::HeldByAnother);
        EXPECT_TRUE(whileAnswering([&second] { return second.activateRunningCopy(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
        EXPECT_EQ(std::filesystem::file_size(target), 4u);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
        struct stat status {};
        ASSERT_EQ(::lstat((runtime + "/io.github.wendrel.wendrel.lock").c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_uid, ::getuid());
    }
}

TEST(InstanceSocket, OnlyARuntimeFolderOfTheUsersOwnThatNobodyElseMayEnterServes) {
    test::TempFolder folder;
    const std::string runtime = folder.path().string();
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> kept =
        before ? std::optional<std::string>(before) : std::nullopt;
    const struct {
        mode_t mode;
        bool serves;
    } cases[] = {{0700, true}, {0750, false}, {0755, false}, {0701, false}};
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ::chmod(runtime.c_str(), c.mode);
        EXPECT_EQ(InstanceSocket::privateRuntimeFolder().has_value(), c.serves);
    }
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_FALSE(InstanceSocket::privateRuntimeFolder().has_value());
    ::chmod(runtime.c_str(), 0700);
    if (kept) {
        ::setenv("XDG_RUNTIME_DIR", kept->c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
}  // namespace wendrel
