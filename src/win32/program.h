#pragma once

namespace wendrel::win32 {

// The native Windows program: creates the main window, runs its start-up, shows it with the
// show command Windows gave the program, and handles messages until the Unload handler ends
// the program. Returns the program's exit code.
int runProgram(int showCommand);

}  // namespace wendrel::win32
