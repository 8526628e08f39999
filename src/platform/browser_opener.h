#pragma once

#include <string_view>

#include "platform/browser_launch.h"

namespace wendrel::platform {

// What became of a request to open an address in a bookmark's own browser.
enum class BrowserStart {
    Started,        // the browser's program was started with the address
    NotForBrowser,  // the text is no address for a browser: nothing was started
    NotStarted,     // no program of the browser could be started
};

// Starts a bookmark's own browser on an address, in the profile the bookmark came from.
class BrowserOpener {
  public:
    virtual ~BrowserOpener() = default;

    // Starts the browser with the profile's options and then the address (see
    // browserArguments), as an argument vector, detached and not waited for.
    virtual BrowserStart open(const BrowserLaunch& launch, std::u16string_view address) = 0;
};

#ifdef _WIN32
// The browser's program as the registry names it: the command of its StartMenuInternet entry
// (HKCU, then HKLM) whose https ProgId is the browser's, else its App Paths entry, started with
// CreateProcessW on a command line quoted as the C runtime splits it.
class RegisteredBrowserOpener : public BrowserOpener {
  public:
    BrowserStart open(const BrowserLaunch& launch, std::u16string_view address) override;
};
#else
// The browser's program as its desktop entry's Exec names it, the first of the launch's
// entries that can be started, run without a shell with the Exec's arguments and then the
// launch's; a Flatpak profile's browser through "flatpak run <app id>" (flatpak found on PATH).
class DesktopEntryBrowserOpener : public BrowserOpener {
  public:
    BrowserStart open(const BrowserLaunch& launch, std::u16string_view address) override;
};
#endif

}  // namespace wendrel::platform
