#include "sources/bookmark_file_pass.h"

#include <string>

#include "bookmarks/file_reading.h"
#include "bookmarks/joined_threads.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "settings/option_codes.h"

namespace wendrel {

void scanBookmarkFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector, const PieceScan& scan,
                      const ChunkPass* chunks) {
    const CandidateCollector::Mark mark = collector.mark();
    bool readToTheEnd = false;
    bool scanStarted = false;
    std::u16string parsingStamp;
    // The line waits for the end of the file, but its stamp tells when the scan began.
    const auto notePiece = [&](bool atEnd) {
        if (!scanStarted) {
            scanStarted = true;
            guardStep([&] {
                if (debugLogOn()) {
                    parsingStamp = clockStamp();
                }
            });
        }
        if (atEnd) {
            guardStep([&] { subDebug(LOG_BEGIN, std::u16string(parsingLine) + parsingStamp); });
        }
    };
    guardStep([&] {
        platform::InputFile file;
        if (!fnOpenForInput(path, file)) {
            return;
        }
        const PieceRead read = [&](char* into, size_t room) { return file.readSome(into, room); };
        const std::optional<uint64_t> size = file.currentSize();
        const size_t threads =
            size ? partsWorth(static_cast<size_t>(*size), kChunkBytes, kMostChunkThreads) : 1;
        if (chunks && size && *size >= kLeastBytesForChunks && threads > 1) {
            readToTheEnd = scanInChunks(read, kChunkBytes, static_cast<unsigned>(threads), *chunks,
                                        collector, scan, notePiece);
            return;
        }
        readToTheEnd = scanInPieces(kPieceSize, read, [&](std::string_view piece, bool atEnd) {
            notePiece(atEnd);
            return scan(piece, atEnd);
        });
    });
    // A file that cannot be read to its end offers nothing, even what its first pieces held.
    if (!readToTheEnd) {
        collector.rollBack(mark);
    }
}

std::optional<platform::CharsetDecoder> declaredDecoder(std::string_view charset) {
    if (charset.empty()) {
        return std::nullopt;
    }
    std::optional<platform::CharsetDecoder> decoder = platform::CharsetDecoder::named(charset);
    if (decoder && decoder->isSystemCodePage()) {
        return std::nullopt;
    }
    return decoder;
}

}  // namespace wendrel
