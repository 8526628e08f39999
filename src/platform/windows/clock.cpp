/*
 * Reads the local time once per call, so one result's fields belong together.
 */
#include "platform/clock.h"

#include <windows.h>

namespace wendrel::platform {

ClockReading readClock() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

float secondsSinceMidnight() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // At 13:30:00 this is 13 * 3600 + 30 * 60 = 48600.
    const double seconds =
        now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
    return static_cast<float>(seconds);
}

}  // namespace wendrel::platform
