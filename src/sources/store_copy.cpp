#include "sources/store_copy.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/input_file.h"
#include "sources/database_file.h"

namespace wendrel {

namespace {

// How much of the database file is read again at a time, to compare it with its copy.
constexpr size_t kComparedAtATime = size_t{1} << 20;

// The WAL's header as the file holds it now, shorter when the file is; an empty optional when
// it cannot be read.
std::optional<std::string> walHeaderAt(const StoreBytes& wal) {
    std::string header(kWalHeaderSize, '\0');
    const std::optional<size_t> got = wal.read(0, header.data(), header.size());
    if (!got) {
        return std::nullopt;
    }
    header.resize(*got);
    return header;
}

}  // namespace

bool StoreCopy::FileBytes::copy(const StoreBytes& file, uint64_t size) {
    const auto wanted = static_cast<size_t>(size);
    // Memory already in use costs no page faults while the file is read into it, which keeps
    // the read short.
    if (wanted > m_capacity) {
        m_bytes.reset();
        m_capacity = 0;
        m_bytes = std::make_unique_for_overwrite<char[]>(wanted);
        m_capacity = wanted;
    }
    const std::optional<size_t> got = file.read(0, m_bytes.get(), wanted);
    if (!got) {
        return false;
    }
    m_size = *got;
    return true;
}

bool StoreCopy::FileBytes::heldBy(const StoreBytes& file) const {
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
    if (*databaseSize > kMaxCopiedStoreBytes) {
        return CopyTaken::TooLarge;
    }
    // A writer with a rollback journal changes the database file only while its journal is
    // hot, and raises the change counter read first before it ends.
    const bool rollbackJournal = !opensWithWal(header);
    const std::u16string journalPath = databasePath + u"-journal";
    if (rollbackJournal && hotJournal(journalPath)) {
        return CopyTaken::Changed;
    }
    const std::u16string walPath = databasePath + u"-wal";
    std::optional<std::string> walHeaderBefore = std::string();
    if (platform::InputFile walFile; walFile.open(walPath)) {
        walHeaderBefore = walHeaderAt(StoreBytes(walFile));
    }
    if (!walHeaderBefore || !m_database.copy(database, *databaseSize)) {
        return CopyTaken::CannotOpen;
    }
    if (const CopyTaken wal =
            copyWal(walPath, *walHeaderBefore, kMaxCopiedStoreBytes - m_database.view().size());
        wal != CopyTaken::Whole) {
        return wal;
    }
    if (rollbackJournal) {
        DatabaseHeader after{};
        if (!database.readExactly(0, after.data(), after.size()) ||
            changeCounterOf(after) != changeCounterOf(header) || hotJournal(journalPath)) {
            return CopyTaken::Changed;
        }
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
    // Without a commit in the WAL, a writer may have committed into a WAL made anew during the
    // copy, checkpointed it and emptied it again, leaving nothing in the WAL to tell it by. A
    // checkpoint under way still has its frames in the WAL, so none was when it was copied, and
    // every change to the database file since it was copied shows when it is compared now; a
    // writer that has just gone over to a rollback journal has it hot while it writes.
    if (!rollbackJournal && !m_walIndex.hasCommit() &&
        (!m_database.heldBy(database) || hotJournal(journalPath))) {
        return CopyTaken::Changed;
    }
    return CopyTaken::Whole;
}

// Copies the WAL, opened again by its path after the database file was copied: a checkpoint
// during that copy copied frames committed before it, which are now in the WAL unless it began
// anew since the header was first read. A WAL begins anew with its header, before any frame, so
// the same header once more after the copy means no frame copied was written over meanwhile.
CopyTaken StoreCopy::copyWal(std::u16string_view walPath, std::string_view headerBefore,
                             uint64_t room) {
    platform::InputFile walFile;
    if (!walFile.open(walPath)) {
        return headerBefore.empty() ? CopyTaken::Whole : CopyTaken::Changed;
    }
    const StoreBytes wal(walFile);
    const std::optional<uint64_t> size = wal.size();
    if (!size) {
        return CopyTaken::CannotOpen;
    }
    if (*size > room) {
        return CopyTaken::TooLarge;
    }
    if (!m_wal.copy(wal, *size)) {
        return CopyTaken::CannotOpen;
    }
    const std::optional<std::string> headerAfter = walHeaderAt(wal);
    return headerAfter && *headerAfter == headerBefore &&
                   m_wal.view().substr(0, kWalHeaderSize) == headerBefore
               ? CopyTaken::Whole
               : CopyTaken::Changed;
}

DatabaseSnapshot StoreCopy::snapshot() const {
    return {StoreBytes(m_database.view()), &m_walIndex, StoreBytes(m_wal.view()), nullptr,
            m_pageSize};
}

}  // namespace wendrel
