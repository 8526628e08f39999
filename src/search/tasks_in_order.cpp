#include "search/tasks_in_order.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace wendrel {

void runTasksInOrder(size_t count, unsigned threads, const std::function<void(size_t)>& task) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t at = next++; at < count; at = next++) {
            try {
                task(at);
            } catch (...) {
                failures[at] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // The caller's thread is one of them.
    const size_t wanted = count == 0 ? 0 : std::min<size_t>(count, std::max(threads, 1u)) - 1;
    try {
        helpers.reserve(wanted);
        for (size_t i = 0; i < wanted; ++i) {
            helpers.emplace_back(work);
        }
    } catch (...) {
        // Fewer threads do the same tasks.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace wendrel
