// Any bytes as a Netscape bookmark file: the scan over the bytes must end, stay inside the
// text, and hand over exactly the links that the scan over the decoded text finds, whether it
// is fed the bytes at once or in pieces.
// The search's own scan, which looks for the query's bytes first, must offer exactly those of
// them that match, and so must the same scan cut into stretches. Whatever charset its header
// declares, decoding the bytes in it ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "search_scan_check.h"
#include "sources/bookmark_file_pass.h"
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
    // Fed in pieces, as a file is read, with a piece size that the input chooses.
    Links fromPieces;
    const size_t pieceSize = 1 + (size > 0 ? data[size / 2] % 64 : 0);
    wendrel::scanNetscapeBytesInPieces(bytes, pieceSize,
                                       [&](std::u16string_view title, std::u16string_view address) {
                                           fromPieces.emplace_back(title, address);
                                       });
    // Cut into stretches that two threads scan at once, as a large file is read.
    const auto offerInStretches = [](std::string_view text, size_t stretchBytes,
                                     wendrel::CandidateCollector& collector) {
        wendrel::offerNetscapeBytesInStretches(text, stretchBytes, 2, collector);
    };
    if (fromBytes != fromText || fromPieces != fromBytes ||
        !wendrel::fuzz::searchScanAgrees(bytes, fromText, wendrel::offerNetscapeBytesInPieces) ||
        !wendrel::fuzz::searchScanAgrees(bytes, fromText, offerInStretches)) {
        __builtin_trap();
    }
    if (const auto charset = wendrel::declaredDecoder(wendrel::netscapeDeclaredCharset(bytes))) {
        charset->decode(bytes);
    }
    return 0;
}
