#pragma once

namespace wendrel::platform {

// The local date and time of one reading of the clock.
struct ClockReading {
    int year = 0;  // four digits
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The current local date and time, read once so that date and time always belong together.
ClockReading readClock();

// The seconds since local midnight, with their fraction, as a single-precision number.
float secondsSinceMidnight();

}  // namespace wendrel::platform
