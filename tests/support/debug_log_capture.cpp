#include "support/debug_log_capture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "diag/log_messages.h"
#include "platform/code_page.h"
#include "platform/program_folder.h"

namespace wendrel::test {

std::string debugLogPath() {
    return platform::toCodePage(platform::programFolder()) + "/wdldebug.log";
}

DebugLogCapture::DebugLogCapture() {
    std::filesystem::remove(debugLogPath());
}

DebugLogCapture::~DebugLogCapture() = default;

std::string DebugLogCapture::bytes() const {
    std::ifstream in(debugLogPath(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> DebugLogCapture::lines() const {
    // Keeps the one-character type and the message: "! [01/02/03 - 10:11:12] Done" becomes "!
    // Done". A line of another shape is kept with "<unparsed> " before it, so it shows up in a
    // comparison instead of vanishing.
    static const std::regex line(R"(^(.) \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] (.*)$)");
    std::vector<std::string> result;
    const std::string all = bytes();
    size_t start = 0;
    while (start < all.size()) {
        // Lines end in CR LF. A last line without one runs to the end of the content, and a CR LF
        // at the very end adds no empty line.
        size_t end = all.find("\r\n", start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string text = all.substr(start, end - start);
        std::smatch parts;
        result.push_back(std::regex_match(text, parts, line) ? parts[1].str() + " " + parts[2].str()
                                                             : "<unparsed> " + text);
        start = end + 2;
    }
    return result;
}

std::vector<std::string> DebugLogCapture::linesWithoutStamps() const {
    // The messages that are followed by a time, which differs from run to run.
    static const std::u16string_view timed[] = {
        msg::kStartDirectoryReading, msg::kDirectoryReadingDone,
        msg::kParsingNetscapeFile,   msg::kNetscapeFileParsed,
        msg::kParsingOperaFile,      msg::kOperaFileParsed,
        msg::kStartMatrixSorting,    msg::kMatrixSortingDone,
        msg::kStartUndupping,        msg::kUndupped};
    static const std::regex stamp(R"(^ \d*\.?\d+$)");
    std::vector<std::string> result = lines();
    for (std::string& text : result) {
        for (const std::u16string_view literal : timed) {
            // The line's own first two characters, its type and a blank, go before the literal, so
            // a timed message is recognized whatever its type. The rest must be a blank and a
            // number: " 0.25" is replaced, blank included, while any other ending leaves the line
            // as it was.
            const std::string prefix = text.substr(0, 2) + platform::toCodePage(literal);
            if (text.starts_with(prefix) && std::regex_match(text.substr(prefix.size()), stamp)) {
                text = prefix + "<stamp>";
            }
        }
    }
    return result;
}

}  // namespace wendrel::test
