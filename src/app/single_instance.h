#pragma once

#include <functional>
#include <memory>
#include <string>

namespace wendrel {

class ApplicationBus;
class InstanceSocket;

// One running copy of the program per user and desktop session. The first copy holds the
// application id on the session bus, or, without a session bus, the lock and socket in the
// user's runtime folder; a later start asks it to come forward and ends.
class SingleInstance {
  public:
    enum class Outcome {
        FirstCopy,   // this copy runs the program
        HandedOver,  // a running copy has been asked to come forward: this one ends
        Alone,       // there is no way to find another copy: this one runs the program
        NoAnswer,    // a running copy holds the application id but does not answer
    };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Decides, once, whether this copy runs the program. A second start passes the desktop's
    // activation token (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID) on, so that the running copy
    // may take the focus.
    Outcome claim();

    // For a start that runs Alone because a path of the program's is taken: the line that says
    // so; empty otherwise.
    const std::string& problem() const { return m_problem; }

    // What runs when a later start, or the desktop, asks this copy to come forward.
    void whenActivated(std::function<void()> action);

    // The session bus connection that holds the application id, for the program's other
    // objects on the bus; nullptr when this copy does not hold it.
    ApplicationBus* bus() const;

  private:
    Outcome claimRuntimeFolder();

    std::unique_ptr<ApplicationBus> m_bus;
    std::unique_ptr<InstanceSocket> m_socket;
    bool m_ownsBus = false;
    std::string m_problem;
};

}  // namespace wendrel
