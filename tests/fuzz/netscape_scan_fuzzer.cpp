// Any bytes as a Netscape bookmark file: the scan over the bytes must end, stay inside the
// text, and hand over exactly the links that the scan over the decoded text finds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "sources/netscape_reader.h"

namespace {

using Links = std::vector<std::pair<std::u16string, std::u16string>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Links fromBytes;
    wendrel::scanNetscapeBytes(bytes, [&](std::u16string_view title, std::u16string_view address) {
        fromBytes.emplace_back(title, address);
    });
    Links fromText;
    wendrel::scanNetscapeText(wendrel::platform::fromCodePage(bytes),
                              [&](std::u16string_view title, std::u16string_view address) {
                                  fromText.emplace_back(title, address);
                              });
    if (fromBytes != fromText) {
        __builtin_trap();
    }
    return 0;
}
