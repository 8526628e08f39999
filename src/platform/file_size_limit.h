#pragma once

namespace wendrel::platform {

// Makes a write that would pass the process's file size limit (ulimit -f, prlimit --fsize) fail
// like a write to a full disk, which every writer of the program handles quietly, instead of
// ending the program. Called once at start.
void failWritesPastFileSizeLimit();

}  // namespace wendrel::platform
