#include "support/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace wendrel::test {

std::optional<std::string> executableOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

BrowserProcess::BrowserProcess(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& home,
                               const std::filesystem::path& log) {
    std::vector<std::string> environment = {
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "MOZ_HEADLESS=1",
        "MOZ_CRASHREPORTER_DISABLE=1",
        "LANG=C.UTF-8",
    };
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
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

void BrowserProcess::stop() {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-m_pid, SIGKILL);
    if (!ended) {
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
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
