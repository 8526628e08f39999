#include "support/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace wendrel::test {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (const std::string& text : texts) {
        list.push_back(const_cast<char*>(text.c_str()));
    }
    list.push_back(nullptr);
    return list;
}

}  // namespace

BrowserProcess::BrowserProcess(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::filesystem::path& log) {
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::setpgid(0, 0);
        // Ended with the test's process, should that end before it could end the browser.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (m_pid > 0) {
        ::setpgid(m_pid, m_pid);
    }
}

BrowserProcess::~BrowserProcess() {
    stop();
}

bool BrowserProcess::running() {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0) {
        ::kill(-m_pid, SIGKILL);
        m_pid = -1;
    }
    return m_pid > 0;
}

bool BrowserProcess::stop(std::chrono::seconds limit) {
    if (m_pid <= 0) {
        return true;
    }
    ::kill(m_pid, SIGTERM);
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ::kill(-m_pid, SIGKILL);
    if (!ended) {
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    return ended;
}

std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> headlessBrowserEnvironment(const std::filesystem::path& home) {
    return {
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "MOZ_HEADLESS=1",
        "MOZ_CRASHREPORTER_DISABLE=1",
        "LANG=C.UTF-8",
    };
}

std::vector<std::string> headlessChromiumArguments(const std::string& chromium,
                                                   const std::filesystem::path& userData) {
    std::vector<std::string> arguments = {chromium,
                                          "--headless",
                                          "--user-data-dir=" + userData.string(),
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--disable-gpu"};
    if (::geteuid() == 0) {
        arguments.push_back("--no-sandbox");
    }
    return arguments;
}

std::string lastLinesOf(const std::filesystem::path& log, size_t count) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::string tail;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        tail += lines[i] + "\n";
    }
    return tail;
}

}  // namespace wendrel::test
