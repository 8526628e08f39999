// Any bytes as a Opera hotlist: the scan over the bytes must end, stay inside the
// text, and hand over exactly the entries that the scan over the decoded text finds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "sources/opera_reader.h"

namespace {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Entries fromBytes;
    wendrel::scanOperaBytes(bytes, [&](std::u16string_view name, std::u16string_view address) {
        fromBytes.emplace_back(name, address);
    });
    Entries fromText;
    wendrel::scanOperaText(wendrel::platform::fromCodePage(bytes),
                           [&](std::u16string_view name, std::u16string_view address) {
                               fromText.emplace_back(name, address);
                           });
    if (fromBytes != fromText) {
        __builtin_trap();
    }
    return 0;
}
