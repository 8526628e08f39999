// Any bytes as the text of a shortcut file: the reader must return an address or "<not found>"
// without reading past the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/code_page.h"
#include "sources/shortcut_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = wendrel::platform::fromCodePage(
        std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string address = wendrel::shortcutURLFromText(text);
    if (address != u"<not found>" &&
        (address.size() > text.size() || address.find(u'\n') != address.npos)) {
        __builtin_trap();
    }
    return 0;
}
