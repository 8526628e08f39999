/*
 * Runs work in a forked child and polls for its end, so that a hang or a crash in the work becomes
 * an exit code instead of stopping the tests.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace wendrel::test {

int waitForChild(pid_t child, std::chrono::milliseconds limit) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With WNOHANG, waitpid gives 0 while the child still runs. After the kill, the second waitpid
    // blocks until the child is reaped, so no zombie stays behind.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return 254;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal has no exit code, hence the separate 253. Work that itself returns
    // 253 or 254 cannot be told apart from these two cases.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 253;
}

int runInChild(const std::function<int()>& work, std::chrono::milliseconds limit) {
    const pid_t child = ::fork();
    // The child leaves by _exit, so it neither returns into the test runner's code nor runs the
    // exit handlers it inherited from the parent.
    if (child == 0) {
        ::_exit(work());
    }
    return waitForChild(child, limit);
}

}  // namespace wendrel::test
