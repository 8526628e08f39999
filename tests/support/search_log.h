// The texts a search writes, as the tests expect them: the Internet shortcut files it reads,
// and its log lines with their stamps left out (DebugLogCapture::linesWithoutStamps).
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace wendrel::test {

// An Internet shortcut file to the address.
inline std::string shortcutFile(const std::string& address) {
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

// One pass over a source that reads it whole: its reading line, then its start and end lines.
inline std::vector<std::string> passLines(const std::string& reading, const std::string& begin,
                                          const std::string& end) {
    return {"$ " + reading, "+ " + begin + "<stamp>", "- " + end + "<stamp>"};
}

// The pass over a Favorites folder, named as the settings name it.
inline std::vector<std::string> favoritesPassLines(const std::u16string& folder) {
    return passLines("Reading MSIE Dir: " + u8(folder),
                     "Start Directory Reading: ", "Directory Reading Done: ");
}

// The pass over a bookmark file of the kind, "Netscape" or "Opera".
inline std::vector<std::string> bookmarkFilePassLines(const std::string& kind,
                                                      const std::u16string& file) {
    return passLines("Reading " + kind + " File: " + u8(file),
                     "Parsing " + kind + " File: ", kind + " file parsed: ");
}

// What a search that found candidates writes after its sources: their count, the sort (its
// line when given), the removal of doubles and the list of the entries.
inline std::vector<std::string> listingLines(int candidates, const std::string& sorting,
                                             size_t entries) {
    std::vector<std::string> lines = {"$ Candidates:  " + std::to_string(candidates)};
    if (!sorting.empty()) {
        lines.push_back("$ " + sorting);
    }
    lines.insert(lines.end(),
                 {"+ Start Matrix sorting: <stamp>", "- Matrix sorting Done: <stamp>",
                  "+ Start undupping: <stamp>", "- Undupped: <stamp>",
                  "$ Building combo for " + std::to_string(entries) + " match[es] found!"});
    return lines;
}

}  // namespace wendrel::test
