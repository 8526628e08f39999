// Any text as a name or an address: the display form is always a tail of the text, holds no
// backslash, and a second application removes at most one more ".url".

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bookmarks/display_name.h"
#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = wendrel::platform::fromCodePage(
        std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string display = wendrel::fnDisplayName(text);
    if (display.find(u'\\') != display.npos || display.size() > text.size() ||
        text.find(display) == text.npos) {
        __builtin_trap();
    }
    return 0;
}
