#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace wendrel {

// One piece of work's debug log: while on, each line goes to "wdldebug.log" at once and is kept
// for the work to hand over; off, nothing is written or kept.
class DebugLog {
  public:
    // Whether a line reaches the file as it is written, or all of them at once when told.
    enum class Delivery { AsWritten, Held };

    explicit DebugLog(bool on, Delivery delivery = Delivery::AsWritten)
        : m_on(on), m_delivery(delivery) {}

    bool on() const { return m_on; }
    // One dated line; a failure to write it is ignored, as is every failure of the log.
    void write(int16_t pType, std::u16string_view pString);
    // A timed phase's line: the literal and the clock stamp, read now.
    void writeTimed(int16_t pType, std::u16string_view literal);
    // The lines written so far, each as in the file without its CR LF.
    const std::vector<std::u16string>& lines() const { return m_lines; }
    std::vector<std::u16string> takeLines() { return std::move(m_lines); }
    // A held log's lines, all in one append, so that work running beside it cannot come
    // between them; the lines stay kept. Does nothing for a log that writes as it goes.
    void writeHeldLines() const;
    // Takes whole lines that another, held, log kept, as they stand: written as this log
    // writes its own, and kept.
    void writeHeld(const std::vector<std::u16string>& lines);

  private:
    bool m_on;
    Delivery m_delivery;
    std::vector<std::u16string> m_lines;
};

// Makes a log the one that subDebug and its kin write to on this thread, until it ends.
class CurrentLog {
  public:
    explicit CurrentLog(DebugLog& log);
    ~CurrentLog();
    CurrentLog(const CurrentLog&) = delete;
    CurrentLog& operator=(const CurrentLog&) = delete;

  private:
    DebugLog* m_before;
};

// Writes one line to this thread's current log, if any; control characters and line separators
// are escaped ("\x..", "\u...."), so each call is one line.
void subDebug(int16_t pType, std::u16string_view pString);

// Writes a held log's lines to this thread's current log; without one, nothing.
void subDebugHeld(const std::vector<std::u16string>& lines);

// True while this thread's current log is on.
bool debugLogOn();

// The clock stamp: the seconds since midnight in signed text.
std::u16string clockStamp();

// A timed phase's line in this thread's current log: the literal and the clock stamp, read now.
void subDebugTimed(int16_t pType, std::u16string_view literal);

// The whole line for a type and message at that date and time, without its CR LF, its control
// characters escaped.
std::u16string debugLine(int16_t pType, std::u16string_view pString,
                         const platform::ClockReading& at);

}  // namespace wendrel
