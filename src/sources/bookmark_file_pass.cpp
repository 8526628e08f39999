#include "sources/bookmark_file_pass.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "bookmarks/stretches.h"
#include "diag/debug_log.h"
#include "platform/file_bytes.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

// At most this many threads scan stretches: past it the reading of the file is what they wait
// for.
constexpr size_t kMostStretchThreads = 8;

// One stretch of the text in a buffer of its own: its first length bytes are the stretch.
struct Stretch {
    size_t number = 0;
    platform::FileBytes bytes;
    size_t length = 0;
};

// The stretches read and waiting for a thread, and the buffers read into: a bounded number, so
// the reading never runs far ahead of the scans.
class StretchQueue {
  public:
    // Starts with the buffers given, kept from the last scan.
    StretchQueue(size_t buffers, size_t bufferBytes, std::vector<std::unique_ptr<Stretch>>& kept)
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
    ~StretchQueue() {
        m_kept.clear();
        for (std::unique_ptr<Stretch>& stretch : m_empty) {
            if (stretch->bytes.capacity() == m_bufferBytes) {
                m_kept.push_back(std::move(stretch));
            }
        }
    }

    // An empty buffer for the next stretch, waiting while every buffer is in use.
    std::unique_ptr<Stretch> emptyBuffer() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_empty.empty() || m_made < m_most; });
        if (!m_empty.empty()) {
            std::unique_ptr<Stretch> stretch = std::move(m_empty.back());
            m_empty.pop_back();
            stretch->bytes.setSize(0);
            return stretch;
        }
        ++m_made;
        lock.unlock();
        auto stretch = std::make_unique<Stretch>();
        stretch->bytes = platform::FileBytes(m_bufferBytes);
        return stretch;
    }

    void giveBack(std::unique_ptr<Stretch> stretch) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_empty.push_back(std::move(stretch));
        m_changed.notify_all();
    }

    void toScan(std::unique_ptr<Stretch> stretch) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_waiting.push_back(std::move(stretch));
        m_changed.notify_all();
    }

    // The next stretch to scan, waiting for one; none once the reading has ended and every
    // stretch is taken.
    std::unique_ptr<Stretch> next() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_waiting.empty() || m_closed; });
        if (m_waiting.empty()) {
            return nullptr;
        }
        std::unique_ptr<Stretch> stretch = std::move(m_waiting.front());
        m_waiting.pop_front();
        return stretch;
    }

    void close() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Stretch>> m_waiting;
    std::vector<std::unique_ptr<Stretch>> m_empty;
    size_t m_made = 0;
    const size_t m_most;
    const size_t m_bufferBytes;
    std::vector<std::unique_ptr<Stretch>>& m_kept;
    bool m_closed = false;
};

// A thread's own candidates, in a list kept from one scan to the next.
struct StretchScanner {
    StretchScanner(const CandidateCollector& search, BookmarkList& list)
        : found(list), collector(search, list) {}

    BookmarkList& found;
    CandidateCollector collector;
};

// What scans in stretches keep for the next: a million matches' records and the stretches'
// buffers, allocated afresh at every search, would add to the program's memory each time.
struct StretchRoom {
    std::vector<std::unique_ptr<BookmarkList>> lists;
    std::vector<std::unique_ptr<Stretch>> buffers;
};

StretchRoom& stretchRoom() {
    static thread_local StretchRoom room;
    return room;
}

struct StretchFinds {
    size_t scanner = 0;
    size_t begin = 0;
    size_t end = 0;
};

class StretchScans {
  public:
    StretchScans(const StretchPass& pass, StretchQueue& queue) : m_pass(pass), m_queue(queue) {}

    // Scans stretches on the given scanner until none is left.
    void run(size_t scanner, StretchScanner& scanning) {
        // A scan that fails fails the whole file, as one scan of it would; the stretches are
        // taken all the same, so the reading never waits for a buffer that does not come back.
        while (std::unique_ptr<Stretch> stretch = m_queue.next()) {
            const bool scanned = guardStep([&] {
                const size_t begin = scanning.found.size() - 1;  // the spare slot
                m_pass.offer(std::string_view(stretch->bytes.data(), stretch->length),
                             scanning.collector);
                record(stretch->number, {scanner, begin, scanning.found.size() - 1});
            });
            if (!scanned) {
                m_failed = true;
            }
            m_queue.giveBack(std::move(stretch));
        }
    }

    bool failed() const { return m_failed; }
    std::vector<StretchFinds>& finds() { return m_finds; }

  private:
    void record(size_t number, const StretchFinds& finds) {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_finds.size() <= number) {
            m_finds.resize(number + 1);
        }
        m_finds[number] = finds;
    }

    const StretchPass& m_pass;
    StretchQueue& m_queue;
    std::mutex m_lock;
    std::vector<StretchFinds> m_finds;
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

// Reads the text into stretches for the scans, each cut where the pass allows; a stretch with
// no place to cut reads on, twice as far each time. False when a read fails.
bool readStretches(const PieceRead& read, size_t stretchBytes, const StretchPass& pass,
                   StretchQueue& queue, std::unique_ptr<Stretch> current, bool atEnd,
                   const std::function<void(bool)>& notePiece) {
    size_t want = stretchBytes;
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
        std::unique_ptr<Stretch> next = queue.emptyBuffer();
        const size_t rest = text.size() - cut;
        while (next->bytes.capacity() < rest + stretchBytes) {
            next->bytes.grow();
        }
        std::memcpy(next->bytes.data(), text.data() + cut, rest);
        next->bytes.setSize(rest);
        current->number = number++;
        current->length = cut;
        queue.toScan(std::move(current));
        current = std::move(next);
        want = std::max(stretchBytes, rest + 1);
    }
}

// The first piece as the scan in pieces reads it: up to kPieceSize bytes, or to the end.
bool readFirstPiece(const PieceRead& read, Stretch& first, bool& atEnd) {
    return readUpTo(first.bytes, kPieceSize, read, atEnd);
}

}  // namespace

bool scanInStretches(const PieceRead& read, size_t stretchBytes, unsigned threads,
                     const StretchPass& pass, CandidateCollector& collector,
                     const PieceScan& inPieces, const std::function<void(bool atEnd)>& notePiece) {
    try {
        stretchBytes = std::max<size_t>(stretchBytes, 1);
        const size_t bufferBytes = std::max(kPieceSize, stretchBytes) * 2;
        threads = std::max(1U, threads);
        StretchRoom& room = stretchRoom();
        StretchQueue queue(threads + 2, bufferBytes, room.buffers);
        std::unique_ptr<Stretch> first = queue.emptyBuffer();
        bool atEnd = false;
        if (!readFirstPiece(read, *first, atEnd)) {
            return false;
        }
        notePiece(false);
        std::vector<std::unique_ptr<StretchScanner>> scanners;
        while (room.lists.size() < threads) {
            room.lists.push_back(std::make_unique<BookmarkList>());
        }
        for (unsigned t = 0; t < threads; ++t) {
            scanners.push_back(std::make_unique<StretchScanner>(collector, *room.lists[t]));
        }
        StretchScans scans(pass, queue);
        std::vector<std::thread> running;
        if (pass.serves(first->bytes.view())) {
            running.reserve(threads);
            try {
                for (size_t t = 0; t < threads; ++t) {
                    running.emplace_back([&scans, &scanners, t] { scans.run(t, *scanners[t]); });
                }
            } catch (const std::system_error&) {
                // The threads started scan every stretch.
            }
        }
        if (running.empty()) {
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
                readStretches(read, stretchBytes, pass, queue, std::move(first), atEnd, notePiece);
        } catch (...) {
            // Nothing is offered; the scans end with the stretches already read.
        }
        queue.close();
        for (std::thread& thread : running) {
            thread.join();
        }
        if (!readToTheEnd || scans.failed()) {
            return false;
        }
        for (const StretchFinds& finds : scans.finds()) {
            collector.addFrom(scanners[finds.scanner]->found, finds.begin, finds.end);
        }
        // The candidates hold the units now; the lists keep only their records' room.
        for (const std::unique_ptr<BookmarkList>& list : room.lists) {
            list->clear();
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void scanBookmarkFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector, const PieceScan& scan,
                      const StretchPass* stretches) {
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
            size ? stretchCount(static_cast<size_t>(*size), kStretchBytes, kMostStretchThreads) : 1;
        if (stretches && size && *size >= kLeastBytesForStretches && threads > 1) {
            readToTheEnd = scanInStretches(read, kStretchBytes, static_cast<unsigned>(threads),
                                           *stretches, collector, scan, notePiece);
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
