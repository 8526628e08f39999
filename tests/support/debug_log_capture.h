#pragma once

#include <string>
#include <vector>

#include "diag/debug_log.h"

namespace wendrel::test {

// The debug log beside the running test executable. Construction removes any earlier log and
// makes an open log this thread's current one, for the core's steps called on their own;
// destruction ends it.
class DebugLogCapture {
  public:
    DebugLogCapture();
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;
    ~DebugLogCapture();

    // The raw bytes of the log file; empty when there is none.
    std::string bytes() const;
    // Each line's prefix and message: the "! " type prefix, then everything after the "] ".
    std::vector<std::string> lines() const;
    // As lines(), with the clock stamp of each timed line replaced by "<stamp>".
    std::vector<std::string> linesWithoutStamps() const;

  private:
    DebugLog m_log{true};
    CurrentLog m_current{m_log};
};

// The log file's native path beside the running executable.
std::string debugLogPath();

}  // namespace wendrel::test
