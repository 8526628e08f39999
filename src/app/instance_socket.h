#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

namespace wendrel {

// Without a session bus: the running copy holds a lock in $XDG_RUNTIME_DIR and listens on a
// socket beside it, which a second start asks. The system's own socket, so no start loads Qt
// Network.
class InstanceSocket {
  public:
    enum class Claim {
        Owned,          // this copy holds the lock and listens
        HeldByAnother,  // a running copy holds the lock
        Unavailable,    // no private runtime folder, or the lock or socket cannot be made
    };

    // The runtime folder to use: $XDG_RUNTIME_DIR when it is a folder that the user owns and
    // nobody else may enter; none otherwise.
    static std::optional<std::string> privateRuntimeFolder();

    explicit InstanceSocket(std::string runtimeFolder);
    // Stops listening and removes the socket, while the lock is still held.
    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Takes the lock and listens. A link, a socket or another user's file at the lock's path is
    // removed first; a folder there, or at the socket's path, makes the claim Unavailable with
    // the line that says so in problem().
    Claim claim();

    // The line for the user when a path of the program's is taken by something it cannot remove.
    const std::string& problem() const { return m_problem; }

    // Runs for every request to come forward from a process of the same user; a peer of
    // another user is cut off unheard.
    void whenActivated(std::function<void()> action);

    // From a second start: asks the copy that holds the lock to come forward. False when no
    // copy answered within the bound.
    bool activateRunningCopy() const;

  private:
    struct Peer {
        int socket = -1;
        QByteArray received;
        std::unique_ptr<QSocketNotifier> readable;
    };

    bool listen();
    void acceptPeers();
    void readFrom(Peer& peer);
    void endPeer(Peer& peer);

    std::string m_socketPath;
    std::string m_lockPath;
    std::string m_problem;
    int m_lock = -1;
    int m_listening = -1;
    std::unique_ptr<QSocketNotifier> m_incoming;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QObject m_context;  // the queued activations run on it
    std::function<void()> m_action;
};

}  // namespace wendrel
