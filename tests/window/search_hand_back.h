#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "window/main_window_logic.h"

namespace wendrel::test {

// The window's thread for a logic under test: a finished search's wake is noted, and the test
// hands the outcome back on its own thread, waiting a bounded time for it.
class SearchHandBack {
  public:
    // The wake a logic is given: called from a search's own thread.
    std::function<void()> wake() {
        return [this] {
            const std::lock_guard lock(m_mutex);
            ++m_wakes;
            m_woken.notify_all();
        };
    }

    // Waits up to ten seconds for the running search to finish, leaving it unshown; false when
    // it never finished.
    bool awaitFinished() {
        std::unique_lock lock(m_mutex);
        return m_woken.wait_until(lock, deadlineFromNow(), [this] { return m_wakes > 0; });
    }

    // Waits up to ten seconds for the running search to finish, then shows it; false when the
    // logic ran none or it never finished.
    bool finish(MainWindowLogic& logic) {
        const auto deadline = deadlineFromNow();
        while (logic.isSearching()) {
            std::unique_lock lock(m_mutex);
            if (!m_woken.wait_until(lock, deadline, [this] { return m_wakes > 0; })) {
                return false;
            }
            --m_wakes;
            lock.unlock();
            logic.searchFinished();
        }
        return true;
    }

  private:
    static std::chrono::steady_clock::time_point deadlineFromNow() {
        return std::chrono::steady_clock::now() + std::chrono::seconds(10);
    }

    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

}  // namespace wendrel::test
