#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_opener.h"

namespace wendrel::test {

// The lines a stand-in program wrote to the record once it holds count of them, or what it holds
// after half a minute; a line not yet ended does not count, and "\r\n" ends one as "\n" does.
std::vector<std::string> recordedLines(const std::filesystem::path& record, size_t count);

// A launch, and the line the stand-in browser it starts records.
struct ExpectedStart {
    platform::BrowserLaunch launch;
    std::string recorded;
};

// Opens the address with each launch in turn: each starts, and the record then holds every line
// expected so far.
void expectStartedInTurn(platform::BrowserOpener& opener, std::u16string_view address,
                         std::span<const ExpectedStart> starts,
                         const std::filesystem::path& record);

}  // namespace wendrel::test
