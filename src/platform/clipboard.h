#pragma once

#include <string>
#include <string_view>

namespace wendrel::platform {

// Empties the desktop clipboard, then puts the text on it as plain text.
void putOnClipboard(std::u16string_view text);

// The desktop clipboard's plain text; empty when it holds none. For tests.
std::u16string clipboardText();

}  // namespace wendrel::platform
