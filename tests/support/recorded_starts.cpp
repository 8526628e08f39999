#include "support/recorded_starts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace wendrel::test {

namespace {

std::vector<std::string> endedLines(const std::filesystem::path& record) {
    std::ifstream in(record, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (size_t from = 0, end = text.find('\n'); end != std::string::npos;
         from = end + 1, end = text.find('\n', from)) {
        std::string line = text.substr(from, end - from);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<std::string> recordedLines(const std::filesystem::path& record, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> lines = endedLines(record);
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lines = endedLines(record);
    }
    return lines;
}

void expectStartedInTurn(platform::BrowserOpener& opener, std::u16string_view address,
                         std::span<const ExpectedStart> starts,
                         const std::filesystem::path& record) {
    std::vector<std::string> expected;
    for (const ExpectedStart& start : starts) {
        SCOPED_TRACE(start.recorded);
        EXPECT_EQ(opener.open(start.launch, address), platform::BrowserStart::Started);
        expected.push_back(start.recorded);
        EXPECT_EQ(recordedLines(record, expected.size()), expected);
    }
}

}  // namespace wendrel::test
