#include "sources/bookmark_file_pass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "diag/debug_log.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::DebugLogCapture;
using test::TempFolder;
using test::u8;

// The stamp of the line's message after the literal.
double stampOf(const std::string& line, const std::string& literal) {
    EXPECT_TRUE(line.starts_with(literal)) << line;
    return std::stod(line.substr(literal.size()));
}

// Waits until the clock shows a later stamp than the one given, at most a few seconds.
std::u16string laterStamp(const std::u16string& than) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::u16string now = clockStamp();
    while (now == than && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        now = clockStamp();
    }
    return now;
}

// The parsing line can only be written once the file is known to read to its end, but its
// stamp tells when the scan began: a file of many pieces must not show a parse of no time.
TEST(ScanBookmarkFile, TheParsingStampIsTheStartOfTheScanHoweverManyPiecesTheFileHas) {
    const struct {
        const char* label;
        size_t size;
    } cases[] = {
        {"one piece", 100},
        {"many pieces", 3 * kPieceSize + 7},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::u16string path =
            test::toProgramPath(folder.write(c.label, std::string(c.size, 'x')));
        DebugLogCapture log;
        BookmarkList candidates;
        CandidateCollector collector(u"x", test::testSettings.SearchMode, candidates);
        std::u16string scanStart;
        scanBookmarkFile(path, u"Parsing Test File: ", collector,
                         [&](std::string_view piece, bool) {
                             if (scanStart.empty()) {
                                 scanStart = clockStamp();
                                 // The scan of the first piece ends measurably later.
                                 EXPECT_NE(laterStamp(scanStart), scanStart);
                             }
                             return piece.size();
                         });
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_LE(stampOf(lines[0], "+ Parsing Test File:  "), std::stod(u8(scanStart)));
    }
}

}  // namespace
}  // namespace wendrel
