#pragma once

#include <chrono>
#include <functional>

#include <sys/types.h>

namespace wendrel::test {

// Waits for the child to end, at most the given time, and ends it by its pid after that. Gives
// its exit code; 254 when it had to be ended, 253 when it did not exit by itself.
int waitForChild(pid_t child, std::chrono::milliseconds limit);

// Runs the work in a child process and gives its exit code as waitForChild does.
int runInChild(const std::function<int()>& work, std::chrono::milliseconds limit);

}  // namespace wendrel::test
