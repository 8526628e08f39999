// Any bytes as a Chromium-family "Bookmarks" file: the reader must end without a fault, hand
// over nothing when it answers that the text is no such file, and hand over only UTF-8 fields.

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/store_format.h"
#include "sources/chromium_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static_cast<void>(wendrel::detectStoreFormat(bytes.substr(0, wendrel::kStoreFormatBytes)));
    size_t handed = 0;
    bool fieldsAreUtf8 = true;
    const bool isStore = wendrel::scanChromiumBookmarks(
        bytes, [&](std::string_view title, std::string_view address) {
            ++handed;
            fieldsAreUtf8 = fieldsAreUtf8 && simdjson::validate_utf8(title.data(), title.size()) &&
                            simdjson::validate_utf8(address.data(), address.size());
        });
    if ((!isStore && handed != 0) || !fieldsAreUtf8) {
        __builtin_trap();
    }
    return 0;
}
