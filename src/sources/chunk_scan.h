#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "bookmarks/piece_scan.h"

namespace wendrel {

// How a pass takes a large file apart on several threads at once: the file is cut into
// chunks, each scanned on its own into a list of its own, and the matches reach the
// collector in the file's order, exactly those that one scan of the whole would offer.
struct ChunkPass {
    // Whether chunks serve a file that begins with these bytes (its first piece, as the
    // scan in pieces would see it).
    std::function<bool(std::string_view firstPiece)> serves;
    // The last place in the text where one chunk may end and the next begin, so that the
    // scans of both on their own offer what one scan of the text would; 0 when there is none.
    std::function<size_t(std::string_view text)> lastCut;
    // Offers the matches of one chunk, scanned as a text of its own, to the collector; the
    // chunks are numbered in the file's order from 0.
    std::function<void(std::string_view chunk, size_t number, CandidateCollector& collector)> offer;
};

// The size of a chunk, and the size from which a file is read in chunks.
inline constexpr size_t kChunkBytes = size_t{1} << 20;
inline constexpr uint64_t kLeastBytesForChunks = 4 * kChunkBytes;
// At most this many threads scan chunks: past it the reading of the file is what they wait for.
inline constexpr size_t kMostChunkThreads = 8;

// Reads a text through read and scans it in chunks of about chunkBytes on the given number
// of threads, offering the matches to the collector once all is read and scanned; a text whose
// first piece the chunks do not serve, or with no thread to be had, is scanned in pieces
// instead. notePiece(atEnd) hears of the first piece and of the end. False, with nothing
// offered, when a read or a scan fails before the end.
bool scanInChunks(const PieceRead& read, size_t chunkBytes, unsigned threads, const ChunkPass& pass,
                  CandidateCollector& collector, const PieceScan& inPieces,
                  const std::function<void(bool atEnd)>& notePiece);

}  // namespace wendrel
