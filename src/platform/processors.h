#pragma once

namespace wendrel::platform {

// How many processors this process may run on now (those its affinity allows on Linux); at
// least 1.
unsigned usableProcessors();

}  // namespace wendrel::platform
