#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

namespace wendrel {

// Ends a copy that the desktop's search started once the desktop has not called for a while.
// When the time is up and the copy may not end yet (its window is shown, or it holds what it
// put on the clipboard), the time starts again.
class IdleEnd {
  public:
    // How long a copy that the desktop's search started waits for the next call.
    static constexpr std::chrono::minutes kIdleTime{1};

    IdleEnd(std::function<bool()> mayEnd, std::function<void()> end,
            std::chrono::milliseconds idleTime = kIdleTime);

    // Starts the time anew, as a call does.
    void restart() { m_timer.start(); }
    // The copy lives on without a limit.
    void stop() { m_timer.stop(); }
    // True while a time runs that may end the copy. For the tests.
    bool isWaiting() const { return m_timer.isActive(); }

  private:
    QTimer m_timer;
};

}  // namespace wendrel
