/*
 * Divides a run of items among threads and reports a failure only after all of them have finished.
 * stretchCount picks how many ranges are worth having, and inStretches works through them.
 */
#include "bookmarks/stretches.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace wendrel {

size_t stretchCount(size_t count, size_t leastEach, size_t most) {
    // Zero sets no minimum and must not be divided by; 1000 items of at least 300 each are worth 3
    // stretches.
    const size_t worth = leastEach == 0 ? count : count / leastEach;
    return std::max<size_t>(1, std::min<size_t>({platform::usableProcessors(), most, worth}));
}

void inStretches(size_t count, size_t stretches,
                 const std::function<void(size_t stretch, size_t from, size_t to)>& work) {
    stretches = std::max<size_t>(1, stretches);
    std::vector<std::exception_ptr> failures(stretches);
    const auto run = [&](size_t stretch) {
        try {
            // Ten items in 3 stretches give the bounds 0, 3, 6 and 10, so no item is skipped or
            // done twice.
            work(stretch, count * stretch / stretches, count * (stretch + 1) / stretches);
        } catch (...) {
            // An exception leaving a thread would end the program; each stretch has its own slot,
            // so no lock is needed.
            failures[stretch] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        threads.reserve(stretches - 1);
        for (; started < stretches; ++started) {
            threads.emplace_back(run, started);
        }
    } catch (const std::exception&) {
        // The stretches no thread took are run here.
    }
    run(0);
    for (size_t stretch = started; stretch < stretches; ++stretch) {
        run(stretch);
    }
    // The threads use this function's locals by reference, so they are joined before anything is
    // thrown.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace wendrel
