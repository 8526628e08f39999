#pragma once

#include <string>
#include <string_view>

namespace wendrel::platform {

// The text folded to lower case by the Unicode simple mapping, code point by code point,
// surrogate pairs kept together; the same on every machine whatever the locale.
std::u16string toLower(std::u16string_view text);

}  // namespace wendrel::platform
