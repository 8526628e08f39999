#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// The address as the debug log may show it: a password in its authority
// ("scheme://user:password@host") becomes "***". Every other address comes back unchanged.
std::u16string addressForLog(std::u16string_view address);

}  // namespace wendrel
