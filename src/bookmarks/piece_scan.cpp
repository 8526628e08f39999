#include "bookmarks/piece_scan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file_bytes.h"

namespace wendrel {

namespace {

// Fills the rest of the buffer; false when a read fails. Sets atEnd once a read meets the end.
bool fill(platform::FileBytes& buffer, const PieceRead& read, bool& atEnd) {
    while (buffer.size() < buffer.capacity()) {
        const std::optional<size_t> got =
            read(buffer.data() + buffer.size(), buffer.capacity() - buffer.size());
        if (!got) {
            return false;
        }
        if (*got == 0) {
            atEnd = true;
            return true;
        }
        buffer.setSize(buffer.size() + *got);
    }
    return true;
}

// Moves what the scan left to the front, making room for the bytes that follow it.
void keepRest(platform::FileBytes& buffer, size_t from) {
    const size_t rest = buffer.size() - std::min(from, buffer.size());
    std::memmove(buffer.data(), buffer.data() + buffer.size() - rest, rest);
    buffer.setSize(rest);
    if (rest > buffer.capacity() / 2) {
        buffer.grow();
    }
}

}  // namespace

bool scanInPieces(size_t pieceSize, const PieceRead& read, const PieceScan& scan) {
    try {
        platform::FileBytes buffer(pieceSize);
        for (;;) {
            bool atEnd = false;
            if (!fill(buffer, read, atEnd)) {
                return false;
            }
            const size_t next = scan(buffer.view(), atEnd);
            if (atEnd) {
                return true;
            }
            keepRest(buffer, next);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void scanBytesInPieces(std::string_view bytes, size_t pieceSize, const PieceScan& scan) {
    scanInPieces(
        pieceSize,
        [&](char* into, size_t room) -> std::optional<size_t> {
            const size_t count = std::min(room, bytes.size());
            if (count > 0) {
                std::memcpy(into, bytes.data(), count);
                bytes.remove_prefix(count);
            }
            return count;
        },
        scan);
}

}  // namespace wendrel
