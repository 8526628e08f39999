#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wendrel::test {

// The first executable of the name on PATH; empty when there is none.
std::optional<std::string> executableOnPath(const std::string& name);

// A browser started headless in a process group of its own, with a home folder of its own and
// its output in a log; ended by its pid, and what is left of its group by the group's id.
class BrowserProcess {
  public:
    BrowserProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& home, const std::filesystem::path& log);
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    ~BrowserProcess();

    bool running();
    // Asks it to end with SIGTERM and waits at most 30 seconds before ending it by force.
    void stop();

  private:
    pid_t m_pid = -1;
};

// The last lines of the log, to tell why a browser did not do what was waited for.
std::string lastLinesOf(const std::filesystem::path& log, size_t count);

}  // namespace wendrel::test
