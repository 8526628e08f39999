#pragma once

#include <string>

#include "platform/address_opener.h"
#include "platform/browser_launch.h"
#include "platform/browser_opener.h"

namespace wendrel {

// Opens an address in the browser and profile its bookmark came from; a text that is no browser
// address, or a browser that does not start (logged), goes to the desktop's opener instead.
void openInSource(platform::BrowserOpener* browsers, platform::AddressOpener* opener,
                  const platform::BrowserLaunch& launch, const std::u16string& URL);

}  // namespace wendrel
