#include "diag/debug_log.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "diag/signed_text.h"
#include "platform/append_file.h"
#include "platform/code_page.h"
#include "platform/log_file.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

std::u16string_view prefixFor(int16_t pType) {
    // A type not listed here still gets its line, marked with a question mark.
    switch (pType) {
        case LOG_FAIL:
            return u"! ";
        case LOG_INFO:
            return u"$ ";
        case LOG_BEGIN:
            return u"+ ";
        case LOG_END:
            return u"- ";
        case -1:
            return u"* ";
        default:
            return u"? ";
    }
}

std::u16string twoDigits(int value) {
    char buffer[8];
    // The remainder cuts a year such as 2024 to 24 and keeps a non-negative value at two digits,
    // which the copy of exactly two characters below relies on.
    std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
    return std::u16string(buffer, buffer + 2);
}

// Control characters and the Unicode line and paragraph separators would break a line or hide
// what it says; they are written visibly, so that one call always writes exactly one line.
bool needsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

void appendEscaped(std::u16string& line, std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (const char16_t c : text) {
        if (!needsEscape(c)) {
            line += c;
            continue;
        }
        line += c < 0x100 ? u"\\x" : u"\\u";
        for (int shift = c < 0x100 ? 4 : 12; shift >= 0; shift -= 4) {
            line += kHex[(c >> shift) & 0xF];
        }
    }
}

// The log of the work running on this thread, set only for that work's time.
thread_local DebugLog* t_current = nullptr;

// Searches run on threads of their own: one append at a time keeps each one whole.
std::mutex g_appendTurn;

void appendToLog(const std::string& bytes) {
    if (const std::optional<std::u16string> path = platform::debugLogFile()) {
        const std::lock_guard turn(g_appendTurn);
        platform::appendToFile(*path, bytes);
    }
}

}  // namespace

std::u16string debugLine(int16_t pType, std::u16string_view pString,
                         const platform::ClockReading& at) {
    std::u16string line;
    // Prefix, brackets, date and time take 2 + 1 + 8 + 3 + 8 + 2 = 24 characters, so only escapes
    // can make the line outgrow this.
    line.reserve(pString.size() + 24);
    line += prefixFor(pType);
    line += u'[';
    line += twoDigits(at.day) + u'/' + twoDigits(at.month) + u'/' + twoDigits(at.year);
    line += u" - ";
    line += twoDigits(at.hour) + u':' + twoDigits(at.minute) + u':' + twoDigits(at.second);
    line += u"] ";
    appendEscaped(line, pString);
    return line;
}

void DebugLog::write(int16_t pType, std::u16string_view pString) {
    if (!m_on) {
        return;
    }
    try {
        std::u16string line = debugLine(pType, pString, platform::readClock());
        if (m_delivery == Delivery::AsWritten) {
            appendToLog(platform::toCodePage(line) + "\r\n");
        }
        m_lines.push_back(std::move(line));
    } catch (...) {
        // Logging never fails the step that called it.
    }
}

void DebugLog::writeHeldLines() const {
    if (!m_on || m_delivery != Delivery::Held || m_lines.empty()) {
        return;
    }
    try {
        std::string bytes;
        for (const std::u16string& line : m_lines) {
            bytes += platform::toCodePage(line) + "\r\n";
        }
        appendToLog(bytes);
    } catch (...) {
        // As in write: logging never fails its caller.
    }
}

void DebugLog::writeTimed(int16_t pType, std::u16string_view literal) {
    if (!m_on) {
        return;
    }
    try {
        write(pType, std::u16string(literal) + clockStamp());
    } catch (...) {
        // As in write: logging never fails its caller.
    }
}

void DebugLog::writeHeld(const std::vector<std::u16string>& lines) {
    if (!m_on || lines.empty()) {
        return;
    }
    try {
        std::string bytes;
        for (const std::u16string& line : lines) {
            bytes += platform::toCodePage(line) + "\r\n";
        }
        if (m_delivery == Delivery::AsWritten) {
            appendToLog(bytes);
        }
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    } catch (...) {
        // As in write: logging never fails its caller.
    }
}

CurrentLog::CurrentLog(DebugLog& log) : m_before(std::exchange(t_current, &log)) {}

CurrentLog::~CurrentLog() {
    t_current = m_before;
}

void subDebug(int16_t pType, std::u16string_view pString) {
    if (t_current) {
        t_current->write(pType, pString);
    }
}

void subDebugHeld(const std::vector<std::u16string>& lines) {
    if (t_current) {
        t_current->writeHeld(lines);
    }
}

bool debugLogOn() {
    return t_current && t_current->on();
}

std::u16string clockStamp() {
    return signedText(platform::secondsSinceMidnight());
}

void subDebugTimed(int16_t pType, std::u16string_view literal) {
    if (t_current) {
        t_current->writeTimed(pType, literal);
    }
}

}  // namespace wendrel
