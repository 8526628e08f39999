#pragma once

#include <string>

#include "diag/debug_log.h"
#include "platform/address_opener.h"

namespace wendrel {

// Opens one address as every launch does: logs "Launching: " with the address (its secret
// masked), then hands it to the opener, which takes only what counts as an address. A null
// opener opens nothing. The launch action that follows is the caller's.
void launchAddress(platform::AddressOpener* opener, const std::u16string& URL, DebugLog& log);

}  // namespace wendrel
