#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wendrel {

// How many parts work on count items is worth: one for each usable processor, at most most,
// each of at least leastEach items; at least one.
size_t partsWorth(size_t count, size_t leastEach, size_t most);

// Tasks run on threads of their own and joined before the caller goes on: the one way work is
// handed to threads. A task that no thread can be had for runs on the joining thread instead.
// A thread that ended its task waits a while for another, so that handing out work costs a
// wake-up, not the start of a thread.
class JoinedThreads {
  public:
    // Starts task(0) … task(count - 1), each on a thread of its own while threads can be had.
    JoinedThreads(size_t count, std::function<void(size_t task)> task);
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;
    // Without join(), waits for the tasks a thread took, runs none other and drops failures.
    ~JoinedThreads();

    // How many tasks a thread took.
    size_t started() const { return m_handed; }
    // Runs here, in order, the tasks no thread took, waits for the others, and rethrows the
    // failure of the first task (in their order) that failed.
    void join();

  private:
    void run(size_t task) noexcept;
    void ended() noexcept;
    void waitForHanded() noexcept;
    void joinAll() noexcept;

    std::function<void(size_t)> m_task;
    std::vector<std::exception_ptr> m_failures;
    size_t m_handed = 0;
    std::mutex m_lock;
    std::condition_variable m_allEnded;
    size_t m_running = 0;  // handed tasks not yet ended
    bool m_joined = false;
};

// Runs task(0) … task(count - 1) and returns once all have ended: the first on the calling
// thread, the others as JoinedThreads runs them; the first failure, in task order, is rethrown.
void runJoined(size_t count, const std::function<void(size_t task)>& task);

// The same on at most threads threads, the calling one among them (0 counts as 1): each thread
// takes the next task not yet taken, so a slow task holds back only its own thread.
void runJoinedOn(size_t count, size_t threads, const std::function<void(size_t task)>& task);

// The same, each task giving a result: the results in the tasks' order.
// For tests.
template <typename Result>
std::vector<Result> runJoinedFor(size_t count, const std::function<Result(size_t task)>& task) {
    std::vector<Result> results(count);
    runJoined(count, [&](size_t i) { results[i] = task(i); });
    return results;
}

// Runs work(part, from, to) over parts consecutive ranges that split 0..count in order, as
// runJoined runs its tasks.
void runOverRanges(size_t count, size_t parts,
                   const std::function<void(size_t part, size_t from, size_t to)>& work);

}  // namespace wendrel
