#pragma once

#include "support/debug_log_capture.h"
#include "window/program_settings.h"

namespace wendrel::test {

// The debug log beside the running test executable, with the program's settings switching it
// on for the window's own lines and its searches; destruction switches it off again.
class WindowLogCapture : public DebugLogCapture {
  public:
    WindowLogCapture() { modMain.DebugMode = OPT_DEBUG; }
    ~WindowLogCapture() { modMain.DebugMode = OPT_NOTHING; }
};

}  // namespace wendrel::test
