#pragma once

#include <string_view>

namespace wendrel::platform {

// True when the text begins with a scheme and its colon, as an address does: an ASCII letter,
// then at least one more letter, "+", "-" or "." before the ":". A single letter before the
// colon is a Windows drive ("C:\..."), and a scheme holding a digit or anything else is no
// address the desktop's opener would take as one.
bool beginsWithScheme(std::u16string_view text);

}  // namespace wendrel::platform
