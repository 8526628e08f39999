#include "platform/file_size_limit.h"

#include <csignal>

namespace wendrel::platform {

void failWritesPastFileSizeLimit() {
    // Ignored, SIGXFSZ leaves the write to fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace wendrel::platform
