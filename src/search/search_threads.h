#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace wendrel {

// Searches on threads of their own, the newest one winning: each started search supersedes
// every earlier one, whose hand-back is then dropped. A finished search wakes its owner, which
// runs the hand-backs on its own thread; nothing is handed back once the owner has gone.
class SearchThreads {
  public:
    // Asks the owner's thread to call handBackFinished() soon; called from the search threads,
    // never after the owner has gone.
    using Wake = std::function<void()>;

    explicit SearchThreads(Wake wake);
    // Waits for the searches still running (each is bounded), handing nothing back.
    ~SearchThreads();
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    // Runs work on a thread of its own, then handBack on the owner's thread, unless a newer
    // search started or dropRunning() came first. Supersedes every earlier search.
    void start(std::function<void()> work, std::function<void()> handBack);
    // Supersedes the running search without starting another.
    void dropRunning();
    // True from a start until its hand-back has run or it was superseded.
    bool isRunning() const { return m_running; }
    // Runs, on the owner's thread, the hand-back of the newest search if it has finished.
    void handBackFinished();

  private:
    struct Shared {
        std::mutex mutex;
        bool ownerAlive = true;
        Wake wake;
        // Finished searches waiting for the owner: their number and their hand-back.
        std::deque<std::pair<uint64_t, std::function<void()>>> finished;
    };
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void joinFinishedThreads();

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::list<Running> m_threads;
    uint64_t m_newest = 0;
    bool m_running = false;
};

}  // namespace wendrel
