#include <windows.h>

#include "platform/file_size_limit.h"
#include "win32/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    // The shut-down save and the debug log then fail quietly when a write cannot be made.
    wendrel::platform::failWritesPastFileSizeLimit();
    return wendrel::win32::runProgram(showCommand);
}
