#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// The short form of a name or an address: the text after its last backslash, less one final
// ".url" in exactly that letter case.
// For tests and fuzz targets.
std::u16string fnDisplayName(std::u16string_view text);

// The same short form as a view into the text, for comparisons that need no copy.
std::u16string_view displayNameView(std::u16string_view text);

}  // namespace wendrel
