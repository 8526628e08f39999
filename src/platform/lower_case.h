#pragma once

#include <string>
#include <string_view>

namespace wendrel::platform {

// The text folded to lower case, the same on every machine whatever the user's locale. On Linux
// by the Unicode simple mapping, code point by code point, surrogate pairs kept together; on
// Windows by the system's own mapping for the invariant locale (LCMapStringEx).
std::u16string toLower(std::u16string_view text);

}  // namespace wendrel::platform
