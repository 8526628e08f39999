#include "bookmarks/joined_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/process_id.h"
#include "platform/processors.h"

namespace wendrel {

size_t partsWorth(size_t count, size_t leastEach, size_t most) {
    const size_t worth = leastEach == 0 ? count : count / leastEach;
    return std::max<size_t>(1, std::min<size_t>({platform::usableProcessors(), most, worth}));
}

namespace {

// Threads whose task has ended, each waiting for the next one handed out.
class WaitingThreads {
  public:
    // Runs the work on a waiting thread, else on a new one; false when no thread can be had.
    bool hand(std::function<void()> work) {
        std::unique_lock lock(m_lock);
        if (m_waiting > m_handed.size()) {
            m_handed.push_back(std::move(work));
            lock.unlock();
            m_wake.notify_one();
            return true;
        }
        lock.unlock();
        try {
            std::thread([this, first = std::move(work)]() mutable {
                first();
                first = nullptr;
                waitForWork();
            }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

  private:
    // Beyond this many a thread ends with its task, and one that waited this long ends too.
    static constexpr size_t kMostWaiting = 64;
    static constexpr std::chrono::seconds kLongestWait{30};

    void waitForWork() {
        std::unique_lock lock(m_lock);
        while (m_waiting < kMostWaiting) {
            ++m_waiting;
            const bool given =
                m_wake.wait_for(lock, kLongestWait, [this] { return !m_handed.empty(); });
            --m_waiting;
            if (!given) {
                return;
            }
            std::function<void()> work = std::move(m_handed.front());
            m_handed.pop_front();
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    size_t m_waiting = 0;
    std::deque<std::function<void()>> m_handed;  // never more than are waiting
};

// The process's own: a child that fork made finds its parent's, whose threads did not come
// along (and whose lock one of them may have held), and starts again without touching it.
// Never destroyed: a thread still waiting at exit refers to it.
WaitingThreads& waitingThreads() {
    struct Owned {
        explicit Owned(unsigned long id) : process(id) {}
        const unsigned long process;
        WaitingThreads threads;
    };
    static std::atomic<Owned*> owned{new Owned(platform::processId())};
    Owned* now = owned.load();
    const unsigned long process = platform::processId();
    if (now->process != process) {
        auto* fresh = new Owned(process);
        if (owned.compare_exchange_strong(now, fresh)) {
            now = fresh;
        } else {
            delete fresh;  // another thread of this child made one first
        }
    }
    return now->threads;
}

}  // namespace

JoinedThreads::JoinedThreads(size_t count, std::function<void(size_t task)> task)
    : m_task(std::move(task)), m_failures(count) {
    while (m_handed < count) {
        {
            const std::lock_guard lock(m_lock);
            ++m_running;
        }
        bool handed = false;
        try {
            handed = waitingThreads().hand([this, i = m_handed] {
                run(i);
                ended();
            });
        } catch (const std::exception&) {
            // The tasks no thread took are run by join().
        }
        if (!handed) {
            ended();
            break;
        }
        ++m_handed;
    }
}

JoinedThreads::~JoinedThreads() {
    if (!m_joined) {
        waitForHanded();
    }
}

void JoinedThreads::run(size_t task) noexcept {
    try {
        m_task(task);
    } catch (...) {
        m_failures[task] = std::current_exception();
    }
}

// The last thing a handed task does: once the count reaches none, this may be gone.
void JoinedThreads::ended() noexcept {
    const std::lock_guard lock(m_lock);
    if (--m_running == 0) {
        m_allEnded.notify_all();
    }
}

void JoinedThreads::waitForHanded() noexcept {
    std::unique_lock lock(m_lock);
    m_allEnded.wait(lock, [this] { return m_running == 0; });
}

void JoinedThreads::joinAll() noexcept {
    m_joined = true;
    for (size_t task = m_handed; task < m_failures.size(); ++task) {
        run(task);
    }
    waitForHanded();
}

void JoinedThreads::join() {
    joinAll();
    for (const std::exception_ptr& failure : m_failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void runJoined(size_t count, const std::function<void(size_t task)>& task) {
    if (count == 0) {
        return;
    }
    JoinedThreads others(count - 1, [&](size_t i) { task(i + 1); });
    std::exception_ptr first;
    try {
        task(0);
    } catch (...) {
        first = std::current_exception();
    }
    if (!first) {
        others.join();
        return;
    }
    try {
        others.join();
    } catch (...) {
        // The first task's failure comes first.
    }
    std::rethrow_exception(first);
}

void runJoinedOn(size_t count, size_t threads, const std::function<void(size_t task)>& task) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next = 0;
    runJoined(std::min(count, std::max<size_t>(threads, 1)), [&](size_t) {
        for (size_t at = next++; at < count; at = next++) {
            try {
                task(at);
            } catch (...) {
                failures[at] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void runOverRanges(size_t count, size_t parts,
                   const std::function<void(size_t part, size_t from, size_t to)>& work) {
    parts = std::max<size_t>(1, parts);
    runJoined(parts,
              [&](size_t part) { work(part, count * part / parts, count * (part + 1) / parts); });
}

}  // namespace wendrel
