#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// The lines a read of one store writes between its first and its last, as its slot words them:
// "Reading … File: " and the path, the parsing line and its stamp, the parsed line and its.
struct StoreLines {
    std::u16string_view reading;
    std::u16string_view parsing;
    std::u16string_view parsed;
};

// The Netscape slot's, which the Browsers step's stores share, and the Opera slot's.
StoreLines netscapeLines();
StoreLines operaLines();

// True when the lines a read wrote (held, as in the file) are a whole read's: the reading line
// for the path, the parsing line and the parsed line, nothing else.
bool wholeReadLines(const std::vector<std::u16string>& lines, const StoreLines& words,
                    std::u16string_view path);

// True when the lines tell that the read stopped at a bound of time or memory, or ran out of it.
bool stoppedAtABound(const std::vector<std::u16string>& lines);

// Writes to this thread's current log the lines a whole read of the store writes, stamped now.
void writeWholeReadLines(const StoreLines& words, std::u16string_view path);

}  // namespace wendrel
