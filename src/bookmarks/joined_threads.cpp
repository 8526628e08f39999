#include "bookmarks/joined_threads.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/processors.h"

namespace wendrel {

size_t partsWorth(size_t count, size_t leastEach, size_t most) {
    const size_t worth = leastEach == 0 ? count : count / leastEach;
    return std::max<size_t>(1, std::min<size_t>({platform::usableProcessors(), most, worth}));
}

JoinedThreads::JoinedThreads(size_t count, std::function<void(size_t task)> task)
    : m_task(std::move(task)), m_failures(count) {
    try {
        m_threads.reserve(count);
        while (m_threads.size() < count) {
            m_threads.emplace_back([this, i = m_threads.size()] { run(i); });
        }
    } catch (const std::exception&) {
        // The tasks no thread took are run by join().
    }
}

JoinedThreads::~JoinedThreads() {
    if (!m_joined) {
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
}

void JoinedThreads::run(size_t task) noexcept {
    try {
        m_task(task);
    } catch (...) {
        m_failures[task] = std::current_exception();
    }
}

void JoinedThreads::joinAll() noexcept {
    m_joined = true;
    for (size_t task = m_threads.size(); task < m_failures.size(); ++task) {
        run(task);
    }
    for (std::thread& thread : m_threads) {
        thread.join();
    }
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
