// Any bytes as an Opera hotlist: the scan over the bytes must end, stay inside the text, and
// hand over exactly the entries that the scan over the decoded text finds, whether it is fed
// the bytes at once or in pieces.
// The search's own scan, which looks for the query's bytes first, must offer exactly those of
// them that match.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "search_scan_check.h"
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
    // Fed in pieces, as a file is read, with a piece size that the input chooses.
    Entries fromPieces;
    const size_t pieceSize = 1 + (size > 0 ? data[size / 2] % 64 : 0);
    wendrel::scanOperaBytesInPieces(bytes, pieceSize,
                                    [&](std::u16string_view name, std::u16string_view address) {
                                        fromPieces.emplace_back(name, address);
                                    });
    if (fromBytes != fromText || fromPieces != fromBytes ||
        !wendrel::fuzz::searchScanAgrees(bytes, fromText, wendrel::offerOperaBytesInPieces)) {
        __builtin_trap();
    }
    return 0;
}
