#include "window/address_launch.h"

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/option_codes.h"
#include "window/address_mask.h"

namespace wendrel {

void launchAddress(platform::AddressOpener* opener, const std::u16string& URL) {
    // The log is a plain file beside the program: a password in the address stays out of it.
    subDebug(LOG_INFO, std::u16string(msg::kLaunching) + addressForLog(URL));
    if (opener != nullptr) {
        opener->open(URL);
    }
}

}  // namespace wendrel
