// Any bytes as an Opera hotlist: every scan agrees (search_scan_check.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search_scan_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!wendrel::fuzz::scansAgree(bytes, wendrel::test::kOperaScans)) {
        __builtin_trap();
    }
    return 0;
}
