#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/sanitizer.h"

namespace wendrel::test {

// A build with checks of every access, or without optimisation, runs several times slower.
#if defined(NDEBUG)
inline constexpr rlim_t kLimitedProcessorSeconds = kSanitizedMemory ? 20 : 2;
#else
inline constexpr rlim_t kLimitedProcessorSeconds = 20;
#endif
// The sanitizer's checks cost memory of their own and keep freed memory aside for a while.
inline constexpr rlim_t kSanitizerMemoryCost = kSanitizedMemory ? 16 : 1;

// The size of this process's address space now, in bytes.
rlim_t addressSpaceInUse();

// Limits this process to room for memory bytes more than it holds (kSanitizerMemoryCost times
// as much under the sanitizer) and to kLimitedProcessorSeconds of processor time; whether it
// could.
bool limitThisProcess(rlim_t memory);

// Runs the named test of this test program in a fresh process whose memory holds nothing left
// from earlier tests, its environment only the variables (NAME=value) and its output dropped;
// its exit code as runInChild gives it, within half a minute.
int runTestInFreshProcess(const std::string& test, const std::vector<std::string>& variables);

}  // namespace wendrel::test
