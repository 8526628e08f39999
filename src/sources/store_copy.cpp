#include "sources/store_copy.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/input_file.h"
#include "sources/sqlite_headers.h"
#include "sources/view_check.h"

namespace wendrel {

namespace {

// How much of a file is read, or read again to be compared, at a time. A WAL begun anew ends a
// copy at its next part, so that the next copy begins while the new WAL is young.
constexpr size_t kCopiedAtATime = size_t{2} << 20;
constexpr size_t kComparedAtATime = size_t{1} << 20;
uint32_t walPageSize(std::string_view header) {
    return bigEndian32(reinterpret_cast<const unsigned char*>(header.data() + kWalPageSizeAt));
}

}  // namespace

// Memory already in use costs no page faults while the file is read into it, which keeps the
// copy short.
void StoreCopy::CopiedFile::reserve(size_t size) {
    if (size > m_capacity) {
        const size_t capacity = std::max(size, m_capacity * 2);
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0) {
            std::memcpy(bytes.get(), m_bytes.get(), m_size);
        }
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }
}

// Reads up to size more bytes after those held: how many, or an empty optional when the read
// failed.
std::optional<size_t> StoreCopy::CopiedFile::readAt(const StoreBytes& file, size_t size) {
    reserve(m_size + size);
    const std::optional<size_t> got = file.read(m_size, m_bytes.get() + m_size, size);
    if (got) {
        m_size += *got;
    }
    return got;
}

bool StoreCopy::CopiedFile::copy(const StoreBytes& file, uint64_t size,
                                 const std::function<bool()>& stillWorth) {
    m_size = 0;
    const auto wanted = static_cast<size_t>(size);
    reserve(wanted);
    while (m_size < wanted) {
        const size_t part = std::min(kCopiedAtATime, wanted - m_size);
        const std::optional<size_t> got = readAt(file, part);
        if (!got) {
            return false;
        }
        if (*got < part) {
            return true;  // the file has become shorter
        }
        if (m_size < wanted && !stillWorth()) {
            return false;
        }
    }
    return true;
}

CopyTaken StoreCopy::CopiedFile::copyFrames(const StoreBytes& wal, uint64_t fileSize,
                                            uint64_t bound) {
    m_size = 0;
    const std::optional<size_t> got = readAt(wal, kWalHeaderSize);
    if (!got) {
        return CopyTaken::CannotOpen;
    }
    const uint32_t pageSize = m_size == kWalHeaderSize ? walPageSize(view()) : 0;
    if (pageSize < 512 || pageSize > 65536) {
        return CopyTaken::Whole;  // no frame SQLite would read follows
    }
    const size_t frameSize = kWalFrameHeaderSize + pageSize;
    const size_t framesAtATime = std::max<size_t>(1, kCopiedAtATime / frameSize);
    // Room for the whole file at once, so that the frames are never moved to grow it.
    reserve(static_cast<size_t>(std::min(fileSize, bound)) + framesAtATime * frameSize);
    for (;;) {
        const size_t from = m_size;
        const std::optional<size_t> read = readAt(wal, framesAtATime * frameSize);
        if (!read) {
            return CopyTaken::CannotOpen;
        }
        // Frames left from before the WAL last began anew carry other salts: none is needed.
        for (size_t at = from; at < m_size; at += frameSize) {
            if (at + frameSize > m_size || std::memcmp(m_bytes.get() + at + kFrameSaltsAt,
                                                       m_bytes.get() + kWalSaltsAt, 8) != 0) {
                m_size = at;
                return m_size > bound ? CopyTaken::TooLarge : CopyTaken::Whole;
            }
        }
        if (m_size > bound) {
            return CopyTaken::TooLarge;
        }
        if (*read < framesAtATime * frameSize) {
            return CopyTaken::Whole;
        }
    }
}

bool StoreCopy::CopiedFile::heldBy(const StoreBytes& file) const {
    if (file.size() != m_size) {
        return false;
    }
    const auto piece = std::make_unique_for_overwrite<char[]>(std::min(m_size, kComparedAtATime));
    for (size_t at = 0; at < m_size; at += kComparedAtATime) {
        const size_t length = std::min(kComparedAtATime, m_size - at);
        if (!file.readExactly(at, piece.get(), length) ||
            std::memcmp(piece.get(), m_bytes.get() + at, length) != 0) {
            return false;
        }
    }
    return true;
}

CopyTaken StoreCopy::take(std::u16string_view path) {
    m_database.clear();
    m_wal.clear();
    m_walIndex = WalIndex{};
    const std::u16string databasePath(path);
    platform::InputFile databaseFile;
    if (!databaseFile.open(databasePath)) {
        return CopyTaken::CannotOpen;
    }
    const StoreBytes database(databaseFile);
    DatabaseHeader header{};
    if (!database.readExactly(0, header.data(), header.size())) {
        return CopyTaken::Damaged;
    }
    const std::optional<uint64_t> databaseSize = database.size();
    if (!databaseSize) {
        return CopyTaken::CannotOpen;
    }
    if (*databaseSize > kMaxCopiedDatabaseBytes) {
        return CopyTaken::TooLarge;
    }
    ViewBasis basis{header, opensWithWal(header), false};
    if (writerMidTransaction(path, basis)) {
        return CopyTaken::Changed;
    }
    const std::u16string walPath = databasePath + u"-wal";
    std::optional<std::string> walHeaderBefore = std::string();
    platform::InputFile walFile;
    const bool walOpen = walFile.open(walPath);
    if (walOpen) {
        walHeaderBefore = walHeaderAt(StoreBytes(walFile));
    }
    if (!walHeaderBefore) {
        return CopyTaken::CannotOpen;
    }
    // A WAL begun anew while the database file is copied spoils the copy: it ends there.
    bool spoiled = false;
    const auto stillWorth = [&] {
        spoiled = walOpen && walHeaderAt(StoreBytes(walFile)) != walHeaderBefore;
        return !spoiled;
    };
    if (!m_database.copy(database, *databaseSize, stillWorth)) {
        return spoiled ? CopyTaken::Spoiled : CopyTaken::CannotOpen;
    }
    if (const CopyTaken wal = copyWal(walPath, *walHeaderBefore); wal != CopyTaken::Whole) {
        return wal;
    }
    // The database file's own header, as copied, is the one the copy is read by.
    DatabaseHeader copied{};
    if (m_database.view().size() < copied.size()) {
        return CopyTaken::Changed;
    }
    std::memcpy(copied.data(), m_database.view().data(), copied.size());
    if (opensWithWal(copied) != opensWithWal(header)) {
        return CopyTaken::Changed;  // the store went over to the other kind of journal
    }
    m_pageSize = pageSizeOf(copied);
    // What takes longer is done now that the files have been read.
    if (indexWal(StoreBytes(m_wal.view()), m_walIndex) != WalScan::Indexed) {
        return CopyTaken::CannotOpen;
    }
    // The WAL was found to hold the frames the copy rests on when it was copied. A checkpoint
    // under way still has its frames in the WAL, so without a commit none was, and every change
    // to the database file since it was copied shows when it is compared now.
    basis.walHasCommit = m_walIndex.hasCommit();
    const bool holds = viewStillHolds(
        path, database, basis, [] { return true; }, [&] { return m_database.heldBy(database); });
    return holds ? CopyTaken::Whole : CopyTaken::Changed;
}

// Copies the WAL, opened again by its path after the database file was copied: a checkpoint
// during that copy copied frames committed before it, which are now in the WAL unless it began
// anew since the header was first read. A WAL begins anew with its header, before any frame, so
// the same header once more after the copy means no frame copied was written over meanwhile.
// Only the frames of the header's generation are copied, not those an earlier one left behind.
CopyTaken StoreCopy::copyWal(std::u16string_view walPath, std::string_view headerBefore) {
    platform::InputFile walFile;
    if (!walFile.open(walPath)) {
        return headerBefore.empty() ? CopyTaken::Whole : CopyTaken::Changed;
    }
    const StoreBytes wal(walFile);
    const std::optional<uint64_t> size = wal.size();
    if (!size) {
        return CopyTaken::CannotOpen;
    }
    if (*size > kMaxCopiedWalBytes) {
        return CopyTaken::TooLarge;
    }
    if (const CopyTaken copied = m_wal.copyFrames(wal, *size, kMaxCopiedWalBytes);
        copied != CopyTaken::Whole) {
        return copied;
    }
    const std::optional<std::string> headerAfter = walHeaderAt(wal);
    if (!headerAfter) {
        return CopyTaken::Changed;
    }
    return *headerAfter == headerBefore && m_wal.view().substr(0, kWalHeaderSize) == headerBefore
               ? CopyTaken::Whole
               : CopyTaken::Spoiled;
}

DatabaseSnapshot StoreCopy::snapshot() const {
    return {StoreBytes(m_database.view()), &m_walIndex, StoreBytes(m_wal.view()), nullptr,
            m_pageSize};
}

}  // namespace wendrel
