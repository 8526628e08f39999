#pragma once

#include <string>
#include <vector>

namespace wendrel::test {

// The debug log beside the running test executable. Construction removes any earlier log and
// switches logging on; destruction switches it off again.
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
};

// The log file's native path beside the running executable.
std::string debugLogPath();

}  // namespace wendrel::test
