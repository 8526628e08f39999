#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "bookmarks/joined_threads.h"
#include "support/child_process.h"

namespace wendrel {
namespace {

// The threads that waited for work in the parent did not come along into a child that fork
// made: the child's tasks still run, each beside the others, and are joined.
TEST(JoinedThreadsForked, AChildRunsItsTasksOnThreadsOfItsOwn) {
    runJoined(4, [](size_t) {});
    const int result = test::runInChild(
        [] {
            std::atomic<size_t> waiting = 0;
            runJoined(4, [&](size_t) {
                ++waiting;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (waiting < 4 && std::chrono::steady_clock::now() < deadline) {
                }
            });
            return waiting == 4 ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace wendrel
