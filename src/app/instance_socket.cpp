#include "app/instance_socket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>

namespace wendrel {

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivateAnswer = QByteArrayLiteral("ok\n");
constexpr int kAnswerTimeoutMs = 5000;

bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

std::optional<std::string> InstanceSocket::privateRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (folder == nullptr || folder[0] != '/' || ::stat(folder, &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return std::string(folder);
}

InstanceSocket::InstanceSocket(std::string runtimeFolder)
    : m_socketPath(runtimeFolder + "/io.github.wendrel.wendrel.socket"),
      m_lockPath(std::move(runtimeFolder) + "/io.github.wendrel.wendrel.lock") {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { answer(); });
}

InstanceSocket::~InstanceSocket() {
    if (m_lock >= 0) {
        m_server.close();
        ::close(m_lock);
    }
}

InstanceSocket::Claim InstanceSocket::claim() {
    const int lock = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        return Claim::Unavailable;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lock);
        return held ? Claim::HeldByAnother : Claim::Unavailable;
    }
    // Under the lock: a socket left behind by a copy that was killed is the only one there.
    const QString path = QString::fromStdString(m_socketPath);
    QLocalServer::removeServer(path);
    if (!m_server.listen(path)) {
        ::close(lock);
        return Claim::Unavailable;
    }
    m_lock = lock;
    return Claim::Owned;
}

void InstanceSocket::whenActivated(std::function<void()> action) {
    m_action = std::move(action);
}

void InstanceSocket::answer() {
    while (QLocalSocket* peer = m_server.nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!peerIsThisUser(*peer)) {
            peer->abort();
            continue;
        }
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
            if (!peer->canReadLine()) {
                // One short line is all a peer may send.
                if (peer->bytesAvailable() > kActivateRequest.size()) {
                    peer->abort();
                }
                return;
            }
            const QByteArray request = peer->readLine(kActivateRequest.size() + 1);
            if (request != kActivateRequest) {
                peer->abort();
                return;
            }
            peer->write(kActivateAnswer);
            peer->disconnectFromServer();
            // From the event loop: bringing the window forward lets events run.
            QMetaObject::invokeMethod(
                &m_server,
                [this] {
                    if (m_action) {
                        m_action();
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

bool InstanceSocket::activateRunningCopy() const {
    // The copy that holds the lock may be starting at this moment and not listen yet.
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(QString::fromStdString(m_socketPath));
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    return socket.readLine(kActivateAnswer.size() + 1) == kActivateAnswer;
}

}  // namespace wendrel
