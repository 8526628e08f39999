#pragma once

#include <string>
#include <string_view>

namespace wendrel::platform {

// Bytes in the system code page (UTF-8 here) as text. Every ill-formed sequence becomes one
// U+FFFD; nothing else is dropped or changed, line ends included.
std::u16string fromCodePage(std::string_view bytes);

// UTF-8 bytes as text, whatever the system code page: how today's browsers store their
// bookmarks. Every ill-formed sequence becomes one U+FFFD.
std::u16string fromUtf8(std::string_view bytes);

// Text in the system code page (UTF-8 here). A lone surrogate becomes U+FFFD.
std::string toCodePage(std::u16string_view text);

}  // namespace wendrel::platform
