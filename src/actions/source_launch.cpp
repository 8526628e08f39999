#include "actions/source_launch.h"

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/option_codes.h"

namespace wendrel {

void openInSource(platform::BrowserOpener* browsers, platform::AddressOpener* opener,
                  const platform::BrowserLaunch& launch, const std::u16string& URL) {
    const platform::BrowserStart start =
        browsers != nullptr ? browsers->open(launch, URL) : platform::BrowserStart::NotStarted;
    if (start == platform::BrowserStart::Started) {
        return;
    }
    if (start == platform::BrowserStart::NotStarted) {
        subDebug(LOG_FAIL, std::u16string(msg::kBrowserNotStarted) + launch.browser);
    }
    if (opener != nullptr) {
        opener->open(URL);
    }
}

}  // namespace wendrel
