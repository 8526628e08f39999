#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace wendrel {

// Scans one piece of a text: returns where the next piece must begin, at the start of whatever
// the piece does not hold whole. At the end of the text it takes everything.
using PieceScan = std::function<size_t(std::string_view piece, bool atEnd)>;

// Reads up to room bytes into the buffer: how many it read, 0 at the end, or an empty optional
// when the read failed.
using PieceRead = std::function<std::optional<size_t>(char* into, size_t room)>;

// A large bookmark file is read in pieces through one buffer that stays in the processor's
// cache, rather than whole into memory that is written once and read once.
inline constexpr size_t kPieceSize = size_t{128} << 10;

// Feeds the scan piece by piece, each piece beginning with what the scan left of the one
// before. The buffer doubles whenever that rest fills more than half of it, so every byte is
// scanned a bounded number of times however long an unfinished entry grows. False when a read
// fails or memory runs out before the end: the scan has then seen only a part of the text.
bool scanInPieces(size_t pieceSize, const PieceRead& read, const PieceScan& scan);

// The same over bytes in memory, read in pieces of the given size, as a file would be.
void scanBytesInPieces(std::string_view bytes, size_t pieceSize, const PieceScan& scan);

}  // namespace wendrel
