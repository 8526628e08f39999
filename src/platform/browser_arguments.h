#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_launch.h"

namespace wendrel::platform {

// True for an address a browser is given on its command line: a scheme a browser opens itself
// (http, https, ftp, file, about, view-source; letter case aside) and no control character.
// Such an address begins with a letter, so no browser reads it as an option.
bool isBrowserAddress(std::u16string_view address);

// What follows the browser's program: the profile's options, then for the Chromium family "--"
// (its end of options), then the address. An empty optional for a text that is no browser
// address, which is then handed to no browser at all.
std::optional<std::vector<std::u16string>> browserArguments(const BrowserLaunch& launch,
                                                            std::u16string_view address);

}  // namespace wendrel::platform
