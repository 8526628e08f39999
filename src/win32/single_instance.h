#pragma once

namespace wendrel::win32 {

// One running copy per user and session: a mutex in the session's own namespace, named with the
// user's SID so that another user's copy neither finds nor holds it. Windows closes it with the
// process however it ends, so a copy that was killed stops no later start.
class SingleInstance {
  public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // True when this copy runs the program: it made the mutex, or no mutex could be made.
    bool claim();

    // From a second start: asks the running copy's main window to come forward, allowing it to
    // take the foreground. False when no window answered within the bound.
    static bool activateRunningCopy();

  private:
    void* m_mutex = nullptr;
};

// The message a second start posts to the running copy's main window.
unsigned bringForwardMessage();

}  // namespace wendrel::win32
