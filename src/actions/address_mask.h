#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// The address as the log may show it: its password, or a user name standing alone (a token),
// becomes "***". Read as a browser reads it, so blanks, line breaks or backslashes hide nothing.
std::u16string addressForLog(std::u16string_view address);

}  // namespace wendrel
