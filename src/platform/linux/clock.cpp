/*
 * Reads the local wall-clock time once per call, as calendar fields or as seconds since midnight
 * with their fraction.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace wendrel::platform {

namespace {

struct Now {
    std::tm local{};
    long microseconds = 0;
};

Now now() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    Now result;
    const std::time_t seconds = tv.tv_sec;
    ::localtime_r(&seconds, &result.local);
    result.microseconds = tv.tv_usec;
    return result;
}

}  // namespace

ClockReading readClock() {
    const std::tm local = now().local;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

float secondsSinceMidnight() {
    const Now reading = now();
    // Summed in double and narrowed once at the end: 01:02:03.5 gives 3600 + 120 + 3 + 0.5 =
    // 3723.5.
    const double seconds = reading.local.tm_hour * 3600.0 + reading.local.tm_min * 60.0 +
                           reading.local.tm_sec + reading.microseconds / 1e6;
    return static_cast<float>(seconds);
}

}  // namespace wendrel::platform
