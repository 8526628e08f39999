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
    IdleEnd(std::chrono::milliseconds idleTime, std::function<bool()> mayEnd,
            std::function<void()> end);

    // Starts the time anew, as a call does.
    void restart() { m_timer.start(); }
    // The copy lives on without a limit.
    void stop() { m_timer.stop(); }

  private:
    QTimer m_timer;
};

}  // namespace wendrel
