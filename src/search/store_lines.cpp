#include "search/store_lines.h"

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

// What the line says after its type and date, as the file holds it; empty for one too short.
std::u16string_view messageOf(std::u16string_view line, int16_t type) {
    const std::u16string head = debugLine(type, u"", platform::readClock());
    if (line.size() < head.size() || line.substr(0, 2) != std::u16string_view(head).substr(0, 2)) {
        return {};
    }
    return line.substr(head.size());
}

// The message as a line writes it, its control characters escaped.
std::u16string written(int16_t type, std::u16string_view message) {
    const std::u16string head = debugLine(type, u"", platform::readClock());
    return debugLine(type, message, platform::readClock()).substr(head.size());
}

}  // namespace

StoreLines netscapeLines() {
    return {msg::kReadingNetscapeFile, msg::kParsingNetscapeFile, msg::kNetscapeFileParsed};
}

StoreLines operaLines() {
    return {msg::kReadingOperaFile, msg::kParsingOperaFile, msg::kOperaFileParsed};
}

bool wholeReadLines(const std::vector<std::u16string>& lines, const StoreLines& words,
                    std::u16string_view path) {
    if (lines.size() != 3) {
        return false;
    }
    const std::u16string reading = written(LOG_INFO, std::u16string(words.reading) += path);
    const std::u16string_view first = messageOf(lines[0], LOG_INFO);
    return !first.empty() && first == reading &&
           messageOf(lines[1], LOG_BEGIN).starts_with(words.parsing) &&
           messageOf(lines[2], LOG_END).starts_with(words.parsed);
}

bool stoppedAtABound(const std::vector<std::u16string>& lines) {
    for (const std::u16string& line : lines) {
        if (line.ends_with(msg::kStoreBeyondBounds) || line.ends_with(msg::kStoreOutOfMemory)) {
            return true;
        }
    }
    return false;
}

void writeWholeReadLines(const StoreLines& words, std::u16string_view path) {
    subDebug(LOG_INFO, std::u16string(words.reading) += path);
    if (debugLogOn()) {
        subDebug(LOG_BEGIN, std::u16string(words.parsing) + clockStamp());
    }
    subDebugTimed(LOG_END, words.parsed);
}

}  // namespace wendrel
