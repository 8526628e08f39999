#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace wendrel {

// Appends one dated line to "wdldebug.log" (beside the program, or in the user's state folder
// when the program's folder cannot be written: platform/log_file.h), only while DebugMode is
// OPT_DEBUG. Every failure to write is ignored: the caller always carries on. A control
// character of the message (CR and LF among them) is written as "\x" and two hexadecimal
// digits, a Unicode line or paragraph separator as "\u" and four, so each call writes one line.
void subDebug(int16_t pType, std::u16string_view pString);

// True while DebugMode switches the log on.
bool debugLogOn();

// The clock stamp: the seconds since midnight in signed text.
std::u16string clockStamp();

// A timed phase's line: the literal followed by the clock stamp, read just before writing.
void subDebugTimed(int16_t pType, std::u16string_view literal);

// The whole line for a type and message at that date and time, without its CR LF, its control
// characters escaped.
std::u16string debugLine(int16_t pType, std::u16string_view pString,
                         const platform::ClockReading& at);

}  // namespace wendrel
