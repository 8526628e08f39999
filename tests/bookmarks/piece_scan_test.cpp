/*
 * Checks the functions that hand a text to a callback piece by piece. The callback returns how
 * many bytes it has used, and the rest comes again at the front of the next piece. The tests cover
 * lines cut by piece ends and a source that fails midway.
 */
#include "bookmarks/piece_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wendrel {
namespace {

// A scan that takes whole lines only: what it leaves, the next piece must bring again.
std::vector<std::string> linesInPieces(const std::string& text, size_t pieceSize) {
    std::vector<std::string> lines;
    scanBytesInPieces(text, pieceSize, [&](std::string_view piece, bool atEnd) {
        // start is the first unused byte and becomes the return value. For the piece "a\nbb", not
        // the last one, "a" is taken and 2 returned, so "bb" is offered again with more text
        // behind it.
        size_t start = 0;
        for (size_t end = piece.find('\n'); end != piece.npos; end = piece.find('\n', start)) {
            lines.emplace_back(piece.substr(start, end - start));
            start = end + 1;
        }
        // Before the end, a rest without a line end may be half a line, so it is taken only now. A
        // text that ends in a line end leaves no rest and adds no empty line.
        if (atEnd && start < piece.size()) {
            lines.emplace_back(piece.substr(start));
        }
        return start;
    });
    return lines;
}

TEST(PieceScan, EveryLineArrivesWholeAndOnceWhateverThePieceSize) {
    const std::string longLine(1000, 'x');  // far longer than the pieces: the buffer must grow
    const std::string text = "a\nbb\n\n" + longLine + "\nccc\nlast without a line end";
    const std::vector<std::string> expected = {"a",      "bb",  "",
                                               longLine, "ccc", "last without a line end"};
    for (const size_t pieceSize : {1, 2, 3, 7, 64, 4096}) {
        EXPECT_EQ(linesInPieces(text, pieceSize), expected) << "pieces of " << pieceSize;
    }
    EXPECT_TRUE(linesInPieces("", 8).empty());
}

TEST(PieceScan, AReadThatFailsEndsTheScanAsAFailure) {
    int reads = 0;
    std::string seen;
    bool sawTheEnd = false;
    const bool whole = scanInPieces(
        4,
        [&](char* into, size_t room) -> std::optional<size_t> {
            // Two reads fill four bytes each and the third fails, so eight bytes are seen.
            if (++reads == 3) {
                return std::nullopt;
            }
            std::fill_n(into, room, 'x');
            return room;
        },
        [&](std::string_view piece, bool atEnd) {
            seen += piece;
            sawTheEnd = sawTheEnd || atEnd;
            return piece.size();
        });
    EXPECT_FALSE(whole);
    EXPECT_EQ(seen, "xxxxxxxx");
    EXPECT_FALSE(sawTheEnd);
}

}  // namespace
}  // namespace wendrel
