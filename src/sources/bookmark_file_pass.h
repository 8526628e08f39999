#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "bookmarks/piece_scan.h"
#include "platform/charset.h"

namespace wendrel {

// How a pass takes a large file apart on several threads at once: the file is cut into
// stretches, each scanned on its own into a list of its own, and the matches reach the
// collector in the file's order, exactly those that one scan of the whole would offer.
struct StretchPass {
    // Whether stretches serve a file that begins with these bytes (its first piece, as the
    // scan in pieces would see it).
    std::function<bool(std::string_view firstPiece)> serves;
    // The last place in the text where one stretch may end and the next begin, so that the
    // scans of both on their own offer what one scan of the text would; 0 when there is none.
    std::function<size_t(std::string_view text)> lastCut;
    // Offers the matches of one stretch, scanned as a text of its own, to the collector.
    std::function<void(std::string_view stretch, CandidateCollector& collector)> offer;
};

// The size of a stretch, and the size from which a file is read in stretches.
inline constexpr size_t kStretchBytes = size_t{1} << 20;
inline constexpr uint64_t kLeastBytesForStretches = 4 * kStretchBytes;

// The part of a Netscape or Opera pass between its first and its last log line: reads the file
// in pieces for the scan, logs the parsing line once the file is known to be readable to its
// end (stamped with the moment the scan began), and takes back whatever the scan offered when
// it is not. Given stretches, a large file that they serve is scanned in stretches instead.
void scanBookmarkFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector, const PieceScan& scan,
                      const StretchPass* stretches = nullptr);

// Reads a text through read and scans it in stretches of about stretchBytes on the given number
// of threads, offering the matches to the collector once all is read and scanned; a text whose
// first piece the stretches do not serve, or with no thread to be had, is scanned in pieces
// instead. notePiece(atEnd) hears of the first piece and of the end. False, with nothing
// offered, when a read or a scan fails before the end.
bool scanInStretches(const PieceRead& read, size_t stretchBytes, unsigned threads,
                     const StretchPass& pass, CandidateCollector& collector,
                     const PieceScan& inPieces, const std::function<void(bool atEnd)>& notePiece);

// The decoder of the charset a bookmark file declares, when the system knows it and it is not
// the system code page, whose own reading gives the same text; an empty optional otherwise, and
// for a file that declares none.
std::optional<platform::CharsetDecoder> declaredDecoder(std::string_view charset);

}  // namespace wendrel
