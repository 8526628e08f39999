#include "actions/address_launch.h"

#include "actions/address_mask.h"
#include "diag/log_messages.h"
#include "settings/option_codes.h"

namespace wendrel {

void launchAddress(platform::AddressOpener* opener, const std::u16string& URL, DebugLog& log) {
    // The log is a plain file beside the program: a password in the address stays out of it.
    log.write(LOG_INFO, std::u16string(msg::kLaunching) + addressForLog(URL));
    if (opener != nullptr) {
        opener->open(URL);
    }
}

}  // namespace wendrel
