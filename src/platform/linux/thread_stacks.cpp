#include "platform/thread_stacks.h"

#include <pthread.h>

namespace wendrel::platform {

void useSmallThreadStacks() {
    constexpr size_t kStackBytes = size_t{2} << 20;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return;
    }
    // A system that refuses keeps its own size, which only costs address space.
    if (pthread_attr_setstacksize(&attributes, kStackBytes) == 0) {
        pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
}

}  // namespace wendrel::platform
