#include "support/process_limits.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "support/child_process.h"

namespace wendrel::test {

rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

bool limitThisProcess(rlim_t memory) {
    const rlim_t space = addressSpaceInUse() + memory * kSanitizerMemoryCost;
    const rlimit addressSpace{space, space};
    const rlimit processorTime{kLimitedProcessorSeconds, kLimitedProcessorSeconds};
    return ::setrlimit(RLIMIT_AS, &addressSpace) == 0 &&
           ::setrlimit(RLIMIT_CPU, &processorTime) == 0;
}

int runTestInFreshProcess(const std::string& test, const std::vector<std::string>& variables) {
    const std::string filter = "--gtest_filter=" + test;
    std::vector<char*> environment;
    for (const std::string& variable : variables) {
        environment.push_back(const_cast<char*>(variable.c_str()));
    }
    environment.push_back(nullptr);
    return runInChild(
        [&] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::execle("/proc/self/exe", "probe", filter.c_str(), static_cast<char*>(nullptr),
                     environment.data());
            return 127;
        },
        std::chrono::seconds(30));
}

}  // namespace wendrel::test
