#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace wendrel::test {

// A browser started by the test in a process group of its own, its output in a log, ended by
// its pid (and what is left of its group by the group's id), never waited for without bound.
class BrowserProcess {
  public:
    BrowserProcess(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::filesystem::path& log);
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    ~BrowserProcess();

    bool running();
    // Asks it to end with SIGTERM, waits at most the limit, then ends its group by force.
    // Whether it ended by itself within the limit.
    bool stop(std::chrono::seconds limit = std::chrono::seconds(30));

  private:
    pid_t m_pid = -1;
};

// The program's path when it is on PATH, else empty.
std::string programOnPath(const std::string& name);

// A headless browser's environment with a home folder of the test's own.
std::vector<std::string> headlessBrowserEnvironment(const std::filesystem::path& home);

// The arguments that start chromium headless on the user data folder, quiet on the network, to
// which the test adds its own and the address; with --no-sandbox as root, whom its sandbox refuses.
std::vector<std::string> headlessChromiumArguments(const std::string& chromium,
                                                   const std::filesystem::path& userData);

// The last lines of the log, to tell why a browser did not do what was waited for.
std::string lastLinesOf(const std::filesystem::path& log, size_t count);

// Polls the condition until it holds or the limit passes, or the browser ends; whether it held.
template <typename Condition>
bool waitFor(BrowserProcess& browser, std::chrono::seconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        if (!browser.running()) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace wendrel::test
