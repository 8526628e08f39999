#include "platform/thread_stacks.h"

namespace wendrel::platform {

// The program's image asks for 1 MiB a thread already.
void useSmallThreadStacks() {}

}  // namespace wendrel::platform
