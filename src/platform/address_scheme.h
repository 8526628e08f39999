#pragma once

#include <string_view>

namespace wendrel::platform {

// True when the text begins with a scheme of two or more letters ("+", "-", "." after the first)
// and ":"; one letter is a Windows drive.
bool beginsWithScheme(std::u16string_view text);

}  // namespace wendrel::platform
