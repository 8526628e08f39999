#pragma once

namespace wendrel::platform {

// Threads started from now on reserve 2 MiB of stack rather than the system's 8: a search hands
// its work to as many threads as there are processors, and their stacks would otherwise take
// most of a bounded address space. Windows already gives its threads 1 MiB.
void useSmallThreadStacks();

}  // namespace wendrel::platform
