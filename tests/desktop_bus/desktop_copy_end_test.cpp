#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "app/desktop_copy_end.h"

namespace wendrel {
namespace {

// An X server of the test's own, ended by its process id.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("640x480x24")});
        const QDeadlineTimer deadline(10000);
        while (!m_server.canReadLine() && !deadline.hasExpired() &&
               m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(100);
        }
        const QString number = QString::fromUtf8(m_server.readLine()).trimmed();
        if (!number.isEmpty()) {
            m_name = QStringLiteral(":") + number;
        }
    }
    ~PrivateDisplay() { endProcess(m_server); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const QString& name() const { return m_name; }

    // Starts a program that draws on this display.
    void start(QProcess& process, const QString& program, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The X and D-Bus libraries keep memory to the end: the copy's status is what counts.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }

    static void endProcess(QProcess& process) {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

  private:
    QProcess m_server;
    QString m_name;
};

// Reads the owner's lines until it has seen count idle times end, or it ended, or 10 s passed.
int idleTimesSeen(QProcess& owner, int count) {
    int seen = 0;
    const QDeadlineTimer deadline(10000);
    while (seen < count && !deadline.hasExpired()) {
        while (owner.canReadLine()) {
            seen += owner.readLine().trimmed() == "asked" ? 1 : 0;
        }
        if (seen < count && !owner.waitForReadyRead(100) && owner.state() == QProcess::NotRunning) {
            break;
        }
    }
    return seen;
}

QString ownerProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wendrel-copy-owner");
}

TEST(DesktopCopyEnd, AWindowAskedForKeepsTheCopy) {
    EXPECT_FALSE(desktopCopyMayEnd(true));
    EXPECT_TRUE(desktopCopyMayEnd(false));
}

TEST(DesktopCopyEnd, EndsAtTheFirstIdleTimeWhenItCopiedNothing) {
    PrivateDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    QProcess owner;
    display.start(owner, ownerProgram(), {});
    ASSERT_TRUE(owner.waitForFinished(10000));
    EXPECT_EQ(owner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(owner.exitCode(), 0);
    EXPECT_EQ(idleTimesSeen(owner, 2), 1);
}

TEST(DesktopCopyEnd, LivesWhileItOwnsTheClipboardAndEndsOnceAnotherProgramTakesIt) {
    PrivateDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    QProcess owner;
    display.start(owner, ownerProgram(), {QStringLiteral("copy")});
    ASSERT_EQ(idleTimesSeen(owner, 3), 3);
    EXPECT_EQ(owner.state(), QProcess::Running) << "the copy ended while it owned the clipboard";

    QProcess other;
    display.start(
        other, QStringLiteral("xclip"),
        {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(other.waitForStarted(10000)) << "xclip did not start";
    other.write("taken by another program");
    other.waitForBytesWritten(10000);
    other.closeWriteChannel();
    EXPECT_TRUE(owner.waitForFinished(10000)) << "the copy outlived the clipboard";
    EXPECT_EQ(owner.exitCode(), 0);
    PrivateDisplay::endProcess(owner);
    PrivateDisplay::endProcess(other);
}

}  // namespace
}  // namespace wendrel
