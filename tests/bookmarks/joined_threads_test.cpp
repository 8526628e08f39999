#include "bookmarks/joined_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wendrel {
namespace {

TEST(JoinedThreads, ResultsComeInTheTasksOrder) {
    for (const size_t count : {size_t{1}, size_t{2}, size_t{7}, size_t{64}}) {
        SCOPED_TRACE(count);
        const std::vector<size_t> squares =
            runJoinedFor<size_t>(count, [](size_t task) { return task * task; });
        ASSERT_EQ(squares.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(squares[i], i * i);
        }
    }
}

// Every task runs, the others included, before the failure of the first that failed (in task
// order, whichever ended first) comes back.
TEST(JoinedThreads, TheFirstFailureInTaskOrderIsRethrownOnceAllHaveRun) {
    for (const size_t first : {size_t{0}, size_t{1}, size_t{4}}) {
        SCOPED_TRACE(first);
        std::atomic<size_t> ran = 0;
        try {
            runJoined(6, [&](size_t task) {
                ++ran;
                if (task == first || task == 5) {
                    throw std::runtime_error(std::to_string(task));
                }
            });
            ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(std::string(failure.what()), std::to_string(first));
        }
        EXPECT_EQ(ran, 6u);
    }
}

// On a bounded number of threads, each task still runs once, the first failure in task order
// comes back after all have run, and the same holds on one thread or on more than the tasks.
TEST(JoinedThreads, OnAtMostSomeThreadsEveryTaskRunsOnceAndTheFirstFailureComesBack) {
    for (const size_t threads : {size_t{0}, size_t{1}, size_t{3}, size_t{64}}) {
        SCOPED_TRACE(threads);
        std::vector<int> ran(40, 0);
        runJoinedOn(ran.size(), threads, [&](size_t at) { ran[at] += static_cast<int>(at); });
        for (size_t at = 0; at < ran.size(); ++at) {
            EXPECT_EQ(ran[at], static_cast<int>(at));
        }
        std::vector<int> done(10, 0);
        try {
            runJoinedOn(done.size(), threads, [&](size_t at) {
                done[at] = 1;
                if (at == 7 || at == 4) {
                    throw std::runtime_error(std::to_string(at));
                }
            });
            ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "4");
        }
        EXPECT_EQ(done, std::vector<int>(10, 1));
    }
    runJoinedOn(0, 4, [](size_t) { ADD_FAILURE(); });
}

TEST(JoinedThreads, NoMoreTasksRunAtOnceThanThreadsAreGiven) {
    for (const size_t threads : {size_t{1}, size_t{2}, size_t{5}}) {
        SCOPED_TRACE(threads);
        std::atomic<size_t> running = 0;
        std::atomic<size_t> most = 0;
        runJoinedOn(30, threads, [&](size_t) {
            const size_t now = ++running;
            size_t seen = most;
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
        });
        EXPECT_LE(most, threads);
        EXPECT_GE(most, 1u);
    }
}

TEST(JoinedThreads, RangesCoverEveryItemOnceInOrder) {
    struct Case {
        size_t count;
        size_t parts;
    };
    for (const Case c : {Case{0, 3}, Case{1, 4}, Case{10, 3}, Case{100000, 8}, Case{5, 0}}) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.parts));
        std::vector<int> seen(c.count, 0);
        std::vector<std::pair<size_t, size_t>> ranges(std::max<size_t>(1, c.parts));
        runOverRanges(c.count, c.parts, [&](size_t part, size_t from, size_t to) {
            ranges[part] = {from, to};
            for (size_t i = from; i < to; ++i) {
                ++seen[i];
            }
        });
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(c.count));
        EXPECT_EQ(ranges.front().first, 0u);
        EXPECT_EQ(ranges.back().second, c.count);
        for (size_t part = 1; part < ranges.size(); ++part) {
            EXPECT_EQ(ranges[part].first, ranges[part - 1].second);
        }
    }
}

// Threads that run beside the caller until it lets them stop, as a pipeline's scanners do.
TEST(JoinedThreads, TasksRunBesideTheCallerUntilJoined) {
    std::atomic<bool> stop = false;
    std::atomic<size_t> waiting = 0;
    JoinedThreads threads(3, [&](size_t) {
        ++waiting;
        while (!stop) {
            std::this_thread::yield();
        }
    });
    // Only the tasks a thread took can be waited for here; the others run at the join.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waiting < threads.started() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(waiting, threads.started()) << "the threads did not all start";
    stop = true;
    threads.join();
    EXPECT_EQ(waiting, 3u);
}

}  // namespace
}  // namespace wendrel
