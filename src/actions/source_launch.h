#pragma once

#include <string>

#include "platform/address_opener.h"
#include "platform/browser_launch.h"
#include "platform/browser_opener.h"

namespace wendrel {

// Opens an address in the browser and profile its bookmark came from. A text that is no
// browser address goes to the desktop's opener, as it would without a source; a browser that
// cannot be started logs "Browser not started: " with its name and leaves the address to the
// desktop's opener too. The "Launching: " line before it is the caller's. A null opener opens
// nothing.
void openInSource(platform::BrowserOpener* browsers, platform::AddressOpener* opener,
                  const platform::BrowserLaunch& launch, const std::u16string& URL);

}  // namespace wendrel
