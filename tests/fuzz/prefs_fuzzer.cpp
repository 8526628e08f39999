// Any bytes as Netscape's "prefs.js": finding the bookmark file must end and give a path, the
// fallback "bookmark.htm" or "<not found>", and unescaping any text must never grow it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/code_page.h"
#include "sources/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string prefs = wendrel::platform::fromCodePage(
        std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string file = wendrel::bookmarkFileFromPrefs(prefs, u"\\profile\\");
    const std::u16string unescaped = wendrel::fnUnescape(prefs, u'\\');
    if (file.size() > prefs.size() + 32 || unescaped.size() > prefs.size()) {
        __builtin_trap();
    }
    return 0;
}
