#pragma once

#include <cstddef>
#include <functional>

namespace wendrel {

// Runs task(0) to task(count - 1), each once, on up to the given number of threads, the
// caller's among them, and returns when all have ended. Each task writes its own result, so the
// results stand in the tasks' order whatever order the threads ran them in. The exception of
// the first task to throw, in the tasks' order, is rethrown once all have ended; a thread that
// cannot be started leaves its tasks to the others.
void runTasksInOrder(size_t count, unsigned threads, const std::function<void(size_t)>& task);

}  // namespace wendrel
