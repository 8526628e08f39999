#include "app/instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <QMetaObject>

namespace wendrel {

namespace {

using Clock = std::chrono::steady_clock;

// The line end marks a message as complete. Both sides compare the whole text, so a change here
// stops copies with the old text from understanding each other.
const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivateAnswer = QByteArrayLiteral("ok\n");
// Covers connecting, sending and reading the answer together, not each step.
constexpr std::chrono::milliseconds kAnswerTimeout{5000};
constexpr std::chrono::milliseconds kConnectRetry{20};
// Peers of the same user that say nothing are few; past this many, the oldest are cut off.
constexpr std::size_t kMostPeers = 16;

// The kernel recorded these credentials when the connection was made, so the peer cannot choose
// them. A failed query counts as another user.
bool peerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

// The socket's address; none when the path does not fit one.
std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, which leaves room for the closing zero that the
    // cleared structure supplies.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// Never negative, because poll would take a negative time as waiting without end.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(0, left));
}

// Waits for the socket to be ready for the events, at most until the deadline.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        // The time left is worked out anew on each pass, so signals that interrupt the wait do not
        // stretch the deadline.
        pollfd wanted{socket, events, 0};
        const int ready = ::poll(&wanted, 1, millisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Connects to the socket, trying again while the copy that holds the lock may still be
// starting and not listen yet; -1 when none answered before the deadline.
int connectBefore(const sockaddr_un& address, Clock::time_point deadline) {
    for (;;) {
        // Each try gets a new socket, since the state of one whose connect failed is not
        // specified.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            return -1;
        }
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return socket;
        }
        // Kept before the close, which may change errno.
        const int error = errno;
        ::close(socket);
        // No socket file yet, a file that nobody listens on, a full queue or a signal: each may
        // pass. Other errors end the attempt at once.
        const bool mayComeLater =
            error == ENOENT || error == ECONNREFUSED || error == EAGAIN || error == EINTR;
        // Gives up when the pause would reach the deadline: with 15 ms left, a 20 ms pause is not
        // begun.
        if (!mayComeLater || Clock::now() + kConnectRetry >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(kConnectRetry);
    }
}

bool sendAll(int socket, const QByteArray& bytes, Clock::time_point deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return, where SIGPIPE would by default
        // end the process.
        const ssize_t now = ::send(socket, bytes.constData() + sent,
                                   static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (now > 0) {
            sent += now;
        } else if (now < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!waitFor(socket, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

// Reads one line of at most the answer's length, or until the peer closes or the deadline.
QByteArray readAnswer(int socket, Clock::time_point deadline) {
    QByteArray received;
    // Reading goes on at three bytes without a line end and stops at four, so an overlong answer
    // such as "okay" ends the loop and fails the caller's comparison.
    while (!received.contains('\n') && received.size() <= kActivateAnswer.size()) {
        char buffer[16];
        const ssize_t now = ::recv(socket, buffer, sizeof buffer, 0);
        if (now > 0) {
            received.append(buffer, now);
        } else if (now == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        } else if (!waitFor(socket, POLLIN, deadline)) {
            break;
        }
    }
    return received;
}

bool isOwnFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

// Removes what sits at the path unless it is a file of the user's own: a link, a socket or a
// file of another user there is not the program's. False when it cannot be removed (a folder).
bool removeUnlessOwnFile(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    return isOwnFile(status) || ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Opens the lock file, a file of the user's own, making it when it is missing; -1 when that
// cannot be done.
int openLockFile(const std::string& path) {
    const int lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(lock, &status) != 0 || !isOwnFile(status)) {
        ::close(lock);
        return -1;
    }
    return lock;
}

std::string notTheProgramsLine(const std::string& path) {
    return "wendrel: " + path + " is not the program's and cannot be removed; running on its own";
}

}  // namespace

std::optional<std::string> InstanceSocket::privateRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    // The mask 077 covers the group's and others' bits: mode 0700 passes, 0750 does not.
    if (folder == nullptr || folder[0] != '/' || ::stat(folder, &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return std::string(folder);
}

// The folder is copied for the first path and moved into the second. This depends on m_socketPath
// being declared before m_lockPath, since members are initialised in that order.
InstanceSocket::InstanceSocket(std::string runtimeFolder)
    : m_socketPath(runtimeFolder + "/io.github.wendrel.wendrel.socket"),
      m_lockPath(std::move(runtimeFolder) + "/io.github.wendrel.wendrel.lock") {}

InstanceSocket::~InstanceSocket() {
    for (const std::unique_ptr<Peer>& peer : m_peers) {
        peer->readable.reset();
        ::close(peer->socket);
    }
    // The socket file goes before the lock is released; the other way round, this unlink could
    // remove the socket of a copy that had just taken the lock.
    if (m_listening >= 0) {
        m_incoming.reset();
        ::close(m_listening);
        ::unlink(m_socketPath.c_str());
    }
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

InstanceSocket::Claim InstanceSocket::claim() {
    if (!removeUnlessOwnFile(m_lockPath)) {
        m_problem = notTheProgramsLine(m_lockPath);
        return Claim::Unavailable;
    }
    const int lock = openLockFile(m_lockPath);
    if (lock < 0) {
        return Claim::Unavailable;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lock);
        return held ? Claim::HeldByAnother : Claim::Unavailable;
    }
    if (!listen()) {
        ::close(lock);
        return Claim::Unavailable;
    }
    m_lock = lock;
    return Claim::Owned;
}

bool InstanceSocket::listen() {
    const std::optional<sockaddr_un> address = socketAddress(m_socketPath);
    if (!address) {
        return false;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    // Under the lock: a socket left behind by a copy that was killed, or anything else there, is
    // not a running copy's.
    if (::unlink(m_socketPath.c_str()) != 0 && errno != ENOENT) {
        m_problem = notTheProgramsLine(m_socketPath);
        ::close(socket);
        return false;
    }
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(socket, SOMAXCONN) != 0) {
        ::close(socket);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    m_listening = socket;
    m_incoming = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(m_incoming.get(), &QSocketNotifier::activated, &m_context,
                     [this] { acceptPeers(); });
    return true;
}

void InstanceSocket::whenActivated(std::function<void()> action) {
    m_action = std::move(action);
}

void InstanceSocket::acceptPeers() {
    // One notice may stand for several waiting peers, so the queue is emptied until accept4 fails.
    for (;;) {
        const int socket = ::accept4(m_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return;
        }
        if (!peerIsThisUser(socket)) {
            ::close(socket);
            continue;
        }
        // New peers join at the back, so the front is the oldest. With 16 held, it leaves and the
        // newcomer takes the sixteenth place.
        if (m_peers.size() >= kMostPeers) {
            endPeer(*m_peers.front());
        }
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        peer->readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        // Points at the Peer on the heap, which stays put when the vector grows or moves its
        // elements.
        Peer* const reading = peer.get();
        QObject::connect(reading->readable.get(), &QSocketNotifier::activated, &m_context,
                         [this, reading] { readFrom(*reading); });
        m_peers.push_back(std::move(peer));
    }
}

// Takes one piece per notice and gathers the pieces, so "acti" followed by "vate\n" still makes a
// request. Bytes left in the socket raise another notice.
void InstanceSocket::readFrom(Peer& peer) {
    char buffer[64];
    const ssize_t now = ::recv(peer.socket, buffer, sizeof buffer, 0);
    if (now < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (now <= 0) {
        endPeer(peer);
        return;
    }
    peer.received.append(buffer, now);
    const qsizetype lineEnd = peer.received.indexOf('\n');
    if (lineEnd < 0) {
        // One short line is all a peer may send.
        if (peer.received.size() > kActivateRequest.size()) {
            endPeer(peer);
        }
        return;
    }
    const bool asked = peer.received.left(lineEnd + 1) == kActivateRequest;
    if (asked) {
        // A fresh socket's buffer has room for the few bytes of the answer.
        ::send(peer.socket, kActivateAnswer.constData(),
               static_cast<std::size_t>(kActivateAnswer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Destroys the peer, so nothing below may use it; the outcome was put in a local beforehand.
    endPeer(peer);
    if (asked) {
        // From the event loop: bringing the window forward lets events run.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                // Looked up when the queued call runs, so an action set in the meantime counts.
                // With none set, the request has no effect beyond its answer.
                if (m_action) {
                    m_action();
                }
            },
            Qt::QueuedConnection);
    }
}

// Cuts the peer off. Its notifier may be the one whose signal runs now, so it goes only once
// the event loop is back.
void InstanceSocket::endPeer(Peer& peer) {
    // Switched off before the descriptor is closed, since the number may soon be reused for
    // another file that this notifier must not watch.
    peer.readable->setEnabled(false);
    peer.readable.release()->deleteLater();
    ::close(peer.socket);
    // Frees the Peer, leaving the caller's reference dangling.
    std::erase_if(m_peers,
                  [&peer](const std::unique_ptr<Peer>& held) { return held.get() == &peer; });
}

// True means that the running copy read the request, not that its window is already in front: the
// answer is sent before the action runs.
bool InstanceSocket::activateRunningCopy() const {
    const std::optional<sockaddr_un> address = socketAddress(m_socketPath);
    if (!address) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
    const int socket = connectBefore(*address, deadline);
    if (socket < 0) {
        return false;
    }
    const bool answered = sendAll(socket, kActivateRequest, deadline) &&
                          readAnswer(socket, deadline) == kActivateAnswer;
    ::close(socket);
    return answered;
}

}  // namespace wendrel
