// Any bytes as a Netscape bookmark file: every scan agrees (search_scan_check.h), and so does
// the search's scan cut into chunks that two threads scan at once, as a large file is read.
// Whatever charset its header declares, decoding the bytes in it ends.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search_scan_check.h"
#include "sources/bookmark_file_pass.h"
#include "sources/netscape_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto offerInChunks = [](std::string_view text, size_t chunkBytes,
                                  wendrel::CandidateCollector& collector) {
        wendrel::offerNetscapeBytesInChunks(text, chunkBytes, 2, collector);
    };
    const auto& scans = wendrel::test::kNetscapeScans;
    if (!wendrel::fuzz::scansAgree(bytes, scans) ||
        !wendrel::fuzz::searchScanAgrees(
            bytes, wendrel::test::scanWithFolders(scans, bytes, bytes.size() + 1), offerInChunks)) {
        __builtin_trap();
    }
    if (const auto charset = wendrel::declaredDecoder(wendrel::netscapeDeclaredCharset(bytes))) {
        charset->decode(bytes);
    }
    return 0;
}
