#include "sources/chunk_scan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bookmarks/joined_threads.h"
#include "bookmarks/kept_rooms.h"
#include "bookmarks/step_guard.h"
#include "platform/file_bytes.h"

namespace wendrel {

namespace {

// One chunk of the text in a buffer of its own: its first length bytes are the chunk.
struct Chunk {
    size_t number = 0;
    platform::FileBytes bytes;
    size_t length = 0;
};

// The chunks read and waiting for a thread, and the buffers read into: a bounded number, so
// the reading never runs far ahead of the scans.
class ChunkQueue {
  public:
    // Starts with the buffers given, kept from the last scan.
    ChunkQueue(size_t buffers, size_t bufferBytes, std::vector<std::unique_ptr<Chunk>>& kept)
        : m_most(buffers), m_bufferBytes(bufferBytes), m_kept(kept) {
        // So that giving a buffer back, and keeping it at the end, never needs memory.
        m_empty.reserve(buffers);
        kept.reserve(buffers);
        while (!kept.empty() && m_empty.size() < buffers) {
            if (kept.back()->bytes.capacity() == bufferBytes) {
                m_empty.push_back(std::move(kept.back()));
            }
            kept.pop_back();
        }
        m_made = m_empty.size();
    }
    // Keeps the buffers for the next scan, but not one grown for a long entry.
    ~ChunkQueue() {
        m_kept.clear();
        for (std::unique_ptr<Chunk>& chunk : m_empty) {
            if (chunk->bytes.capacity() == m_bufferBytes) {
                m_kept.push_back(std::move(chunk));
            }
        }
    }

    // An empty buffer for the next chunk, waiting while every buffer is in use.
    std::unique_ptr<Chunk> emptyBuffer() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_empty.empty() || m_made < m_most; });
        if (!m_empty.empty()) {
            std::unique_ptr<Chunk> chunk = std::move(m_empty.back());
            m_empty.pop_back();
            chunk->bytes.setSize(0);
            return chunk;
        }
        ++m_made;
        lock.unlock();
        auto chunk = std::make_unique<Chunk>();
        chunk->bytes = platform::FileBytes(m_bufferBytes);
        return chunk;
    }

    void giveBack(std::unique_ptr<Chunk> chunk) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_empty.push_back(std::move(chunk));
        m_changed.notify_all();
    }

    void toScan(std::unique_ptr<Chunk> chunk) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_waiting.push_back(std::move(chunk));
        m_changed.notify_all();
    }

    // The next chunk to scan, waiting for one; none once the reading has ended and every
    // chunk is taken.
    std::unique_ptr<Chunk> next() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_waiting.empty() || m_closed; });
        if (m_waiting.empty()) {
            return nullptr;
        }
        std::unique_ptr<Chunk> chunk = std::move(m_waiting.front());
        m_waiting.pop_front();
        return chunk;
    }

    void close() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Chunk>> m_waiting;
    std::vector<std::unique_ptr<Chunk>> m_empty;
    size_t m_made = 0;
    const size_t m_most;
    const size_t m_bufferBytes;
    std::vector<std::unique_ptr<Chunk>>& m_kept;
    bool m_closed = false;
};

// A thread's own candidates, in a list kept from one scan to the next.
struct ChunkScanner {
    ChunkScanner(const CandidateCollector& search, BookmarkList& list)
        : found(list), collector(search, list) {}

    BookmarkList& found;
    CandidateCollector collector;
};

// What scans in chunks keep for the next: a million matches' records and the chunks'
// buffers, allocated afresh at every search, would add to the program's memory each time.
struct ChunkRoom {
    std::vector<std::unique_ptr<BookmarkList>> lists;
    std::vector<std::unique_ptr<Chunk>> buffers;
};

// The most records a scanning list keeps for the next scan (2.5 MiB).
constexpr size_t kRecordsKept = size_t{1} << 16;

KeptRooms<ChunkRoom>& chunkRooms() {
    static KeptRooms<ChunkRoom> rooms;
    return rooms;
}

struct ChunkFinds {
    size_t scanner = 0;
    size_t begin = 0;
    size_t end = 0;
};

class ChunkScans {
  public:
    ChunkScans(const ChunkPass& pass, ChunkQueue& queue) : m_pass(pass), m_queue(queue) {}

    // Scans chunks on the given scanner until none is left.
    void run(size_t scanner, ChunkScanner& scanning) {
        // A scan that fails fails the whole file, as one scan of it would; the chunks are
        // taken all the same, so the reading never waits for a buffer that does not come back.
        while (std::unique_ptr<Chunk> chunk = m_queue.next()) {
            const bool scanned = guardStep([&] {
                const size_t begin = scanning.found.size() - 1;  // the spare slot
                m_pass.offer(std::string_view(chunk->bytes.data(), chunk->length), chunk->number,
                             scanning.collector);
                record(chunk->number, {scanner, begin, scanning.found.size() - 1});
            });
            if (!scanned) {
                m_failed = true;
            }
            m_queue.giveBack(std::move(chunk));
        }
    }

    bool failed() const { return m_failed; }
    std::vector<ChunkFinds>& finds() { return m_finds; }

  private:
    void record(size_t number, const ChunkFinds& finds) {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_finds.size() <= number) {
            m_finds.resize(number + 1);
        }
        m_finds[number] = finds;
    }

    const ChunkPass& m_pass;
    ChunkQueue& m_queue;
    std::mutex m_lock;
    std::vector<ChunkFinds> m_finds;
    std::atomic<bool> m_failed{false};
};

// Fills the buffer up to want bytes, growing it where want is more than it holds; false when a
// read fails. Sets atEnd once a read meets the end.
bool readUpTo(platform::FileBytes& bytes, size_t want, const PieceRead& read, bool& atEnd) {
    while (!atEnd && bytes.size() < want) {
        if (bytes.size() == bytes.capacity()) {
            bytes.grow();
        }
        const std::optional<size_t> got =
            read(bytes.data() + bytes.size(), std::min(want, bytes.capacity()) - bytes.size());
        if (!got) {
            return false;
        }
        if (*got == 0) {
            atEnd = true;
        }
        bytes.setSize(bytes.size() + *got);
    }
    return true;
}

// Reads the text into chunks for the scans, each cut where the pass allows; a chunk with
// no place to cut reads on, twice as far each time. False when a read fails.
bool readChunks(const PieceRead& read, size_t chunkBytes, const ChunkPass& pass, ChunkQueue& queue,
                std::unique_ptr<Chunk> current, bool atEnd,
                const std::function<void(bool)>& notePiece) {
    size_t want = chunkBytes;
    for (size_t number = 0;;) {
        if (!readUpTo(current->bytes, want, read, atEnd)) {
            return false;
        }
        const std::string_view text = current->bytes.view();
        if (atEnd) {
            notePiece(true);
            current->number = number;
            current->length = text.size();
            queue.toScan(std::move(current));
            return true;
        }
        const size_t cut = pass.lastCut(text);
        if (cut == 0) {
            want = 2 * text.size();
            continue;
        }
        std::unique_ptr<Chunk> next = queue.emptyBuffer();
        const size_t rest = text.size() - cut;
        while (next->bytes.capacity() < rest + chunkBytes) {
            next->bytes.grow();
        }
        std::memcpy(next->bytes.data(), text.data() + cut, rest);
        next->bytes.setSize(rest);
        current->number = number++;
        current->length = cut;
        queue.toScan(std::move(current));
        current = std::move(next);
        want = std::max(chunkBytes, rest + 1);
    }
}

// The first piece as the scan in pieces reads it: up to kPieceSize bytes, or to the end.
bool readFirstPiece(const PieceRead& read, Chunk& first, bool& atEnd) {
    return readUpTo(first.bytes, kPieceSize, read, atEnd);
}

}  // namespace

bool scanInChunks(const PieceRead& read, size_t chunkBytes, unsigned threads, const ChunkPass& pass,
                  CandidateCollector& collector, const PieceScan& inPieces,
                  const std::function<void(bool atEnd)>& notePiece) {
    try {
        chunkBytes = std::max<size_t>(chunkBytes, 1);
        const size_t bufferBytes = std::max(kPieceSize, chunkBytes) * 2;
        threads = std::max(1U, threads);
        const KeptRooms<ChunkRoom>::Loan loan = chunkRooms().lend();
        ChunkRoom& room = *loan;
        ChunkQueue queue(threads + 2, bufferBytes, room.buffers);
        std::unique_ptr<Chunk> first = queue.emptyBuffer();
        bool atEnd = false;
        if (!readFirstPiece(read, *first, atEnd)) {
            return false;
        }
        notePiece(false);
        std::vector<std::unique_ptr<ChunkScanner>> scanners;
        while (room.lists.size() < threads) {
            room.lists.push_back(std::make_unique<BookmarkList>());
        }
        for (unsigned t = 0; t < threads; ++t) {
            scanners.push_back(std::make_unique<ChunkScanner>(collector, *room.lists[t]));
        }
        ChunkScans scans(pass, queue);
        // The chunks are read here while the threads scan them; a scanner no thread took scans
        // what is left once the reading has ended.
        std::optional<JoinedThreads> scanning;
        if (pass.serves(first->bytes.view())) {
            scanning.emplace(threads,
                             [&scans, &scanners](size_t t) { scans.run(t, *scanners[t]); });
        }
        if (!scanning || scanning->started() == 0) {
            queue.close();
            scanning.reset();
            // Pieces from the one already read on, as the scan in pieces reads them.
            const std::string_view firstPiece = first->bytes.view();
            size_t served = 0;
            return scanInPieces(
                kPieceSize,
                [&](char* into, size_t space) -> std::optional<size_t> {
                    if (served < firstPiece.size()) {
                        const size_t count = std::min(space, firstPiece.size() - served);
                        std::memcpy(into, firstPiece.data() + served, count);
                        served += count;
                        return count;
                    }
                    return read(into, space);
                },
                [&](std::string_view piece, bool pieceAtEnd) {
                    if (pieceAtEnd) {
                        notePiece(true);
                    }
                    return inPieces(piece, pieceAtEnd);
                });
        }
        bool readToTheEnd = false;
        try {
            readToTheEnd =
                readChunks(read, chunkBytes, pass, queue, std::move(first), atEnd, notePiece);
        } catch (...) {
            // Nothing is offered; the scans end with the chunks already read.
        }
        queue.close();
        scanning->join();
        if (!readToTheEnd || scans.failed()) {
            return false;
        }
        for (const ChunkFinds& finds : scans.finds()) {
            collector.addFrom(scanners[finds.scanner]->found, finds.begin, finds.end);
        }
        // The candidates hold the units now; the lists keep only their records' room, but for
        // a list of many, whose memory the sort that follows then takes instead of more beside.
        for (const std::unique_ptr<BookmarkList>& list : room.lists) {
            if (list->size() > kRecordsKept) {
                *list = BookmarkList();
            } else {
                list->clear();
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace wendrel
