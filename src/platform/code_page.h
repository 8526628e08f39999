#pragma once

#include <string>
#include <string_view>

namespace wendrel::platform {

// Bytes in the system code page (UTF-8 on Linux, the ANSI code page on Windows) as text; an
// ill-formed sequence becomes U+FFFD, nothing else changes.
std::u16string fromCodePage(std::string_view bytes);

// UTF-8 bytes as text, whatever the system code page; an ill-formed sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view bytes);

// Text as UTF-8, whatever the system code page: how the registry functions take and give their
// texts. A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// Text in the system code page. On Linux a lone surrogate becomes U+FFFD; on Windows each
// character the ANSI code page cannot hold becomes "?", never a look-alike that it can hold.
std::string toCodePage(std::u16string_view text);

}  // namespace wendrel::platform
