#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "bookmarks/piece_scan.h"
#include "platform/charset.h"
#include "sources/chunk_scan.h"

namespace wendrel {

// The part of a Netscape or Opera pass between its first and its last log line: reads the file
// in pieces for the scan, logs the parsing line once the file is known to be readable to its
// end (stamped with the moment the scan began), and takes back whatever the scan offered when
// it is not. Given chunks, a large file that they serve is scanned in chunks instead.
void scanBookmarkFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector, const PieceScan& scan,
                      const ChunkPass* chunks = nullptr);

// The decoder of the charset a bookmark file declares, when the system knows it and it is not
// the system code page, whose own reading gives the same text; an empty optional otherwise, and
// for a file that declares none.
std::optional<platform::CharsetDecoder> declaredDecoder(std::string_view charset);

}  // namespace wendrel
