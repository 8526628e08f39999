/*
 * Gives the processor count, or 1 where hardware_concurrency reports 0 for unknown.
 */
#include "platform/processors.h"

#include <thread>

namespace wendrel::platform {

unsigned usableProcessors() {
    const unsigned counted = std::thread::hardware_concurrency();
    return counted > 0 ? counted : 1;
}

}  // namespace wendrel::platform
