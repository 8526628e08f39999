// Any bytes as a Netscape bookmark file: every scan agrees (search_scan_check.h). Whatever
// charset its header declares, decoding the bytes in it ends.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search_scan_check.h"
#include "sources/bookmark_file_pass.h"
#include "sources/netscape_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!wendrel::fuzz::scansAgree(bytes, wendrel::test::kNetscapeScans)) {
        __builtin_trap();
    }
    if (const auto charset = wendrel::declaredDecoder(wendrel::netscapeDeclaredCharset(bytes))) {
        charset->decode(bytes);
    }
    return 0;
}
