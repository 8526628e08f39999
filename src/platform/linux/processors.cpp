/*
 * Counts the processors this process may run on, and never answers 0.
 */
#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace wendrel::platform {

unsigned usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    // Gives 0 when the number is unknown, hence the floor of 1.
    const unsigned counted = std::thread::hardware_concurrency();
    return counted > 0 ? counted : 1;
}

}  // namespace wendrel::platform
