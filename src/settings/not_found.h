#pragma once

#include <string_view>

namespace wendrel {

// The text that stands for a place or an address found nowhere: it names no file and never
// opens.
inline constexpr std::u16string_view kNotFound = u"<not found>";

}  // namespace wendrel
