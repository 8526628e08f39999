#include "sources/store_tries.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/input_file.h"
#include "platform/native_path.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"
#include "sources/store_copy.h"
#include "sources/view_check.h"

namespace wendrel {

namespace {

using Clock = StoreClock;

// A pause between tries, so that a writer in the middle of its transaction can end it.
constexpr auto kPauseBetweenTries = std::chrono::milliseconds(1);
// When the tries stop reading the store in place and copy it whole instead: after this many
// were thrown away, or this long after the read began.
constexpr int kTriesInPlaceBeforeCopy = 3;
constexpr auto kTimeInPlaceBeforeCopy = std::chrono::milliseconds(200);

// One try at reading the store: Whole or a fault, or nullopt when the store changed during it
// in a way that may have mixed two of its states, so that the try is to be thrown away.
class StoreTry {
  public:
    StoreTry(std::u16string_view path, const ViewRead& read)
        : m_path(path), m_read(read), m_copyFrom(Clock::now() + kTimeInPlaceBeforeCopy) {}

    // Whether the try just thrown away was a copy spoiled by a WAL begun anew: the next is best
    // taken at once, while the new WAL is young.
    bool againAtOnce() const { return m_againAtOnce; }

    std::optional<StoreRead> run() {
        m_againAtOnce = false;
        if (m_copyFits && (m_thrownAway >= kTriesInPlaceBeforeCopy || Clock::now() >= m_copyFrom)) {
            switch (m_copy.take(m_path)) {
                case CopyTaken::Whole:
                    return m_read(m_copy.snapshot());
                case CopyTaken::Changed:
                    return std::nullopt;
                case CopyTaken::Spoiled:
                    m_againAtOnce = true;
                    return std::nullopt;
                case CopyTaken::TooLarge:
                    m_copyFits = false;
                    m_copy = StoreCopy();
                    break;
                case CopyTaken::CannotOpen:
                    return StoreRead::CannotOpen;
                case CopyTaken::Damaged:
                    return StoreRead::Damaged;
            }
        }
        const std::optional<StoreRead> read = readInPlace();
        m_thrownAway += read ? 0 : 1;
        return read;
    }

  private:
    std::optional<StoreRead> readInPlace() {
        platform::InputFile database;
        if (!database.open(m_path)) {
            return StoreRead::CannotOpen;
        }
        const StoreBytes databaseBytes(database);
        DatabaseHeader header{};
        if (!databaseBytes.readExactly(0, header.data(), header.size())) {
            return StoreRead::Damaged;
        }
        platform::InputFile walFile;
        const bool walOpen = walFile.open(m_path + u"-wal");
        const StoreBytes walBytes = walOpen ? StoreBytes(walFile) : StoreBytes();
        WalIndex index;
        if (walOpen) {
            switch (indexWal(walBytes, index)) {
                case WalScan::Indexed:
                    break;
                case WalScan::TooLarge:
                    return StoreRead::BeyondBounds;
                case WalScan::ReadFailed:
                    return StoreRead::CannotOpen;
            }
        }
        const ViewBasis basis{header, opensWithWal(header) || index.hasCommit(), index.hasCommit()};
        if (writerMidTransaction(m_path, basis)) {
            return std::nullopt;
        }
        PagesRead pagesRead;
        const uint32_t pageSize = pageSizeOf(header);
        const DatabaseSnapshot snapshot{databaseBytes, walOpen ? &index : nullptr, walBytes,
                                        basis.walMode ? &pagesRead : nullptr, pageSize};
        const StoreRead read = m_read(snapshot);
        const bool same = viewStillHolds(
            m_path, databaseBytes, basis,
            [&] { return walKeptTheView(walOpen ? &walBytes : nullptr, index, pagesRead); },
            [&] { return databaseKeptThePages(databaseBytes, pageSize, pagesRead); });
        if (!same) {
            return std::nullopt;
        }
        return read;
    }

    // The WAL only grows between checkpoints, and the read kept to the frames committed when it
    // began. A checkpoint since may have copied newer frames into the database file: only pages
    // that those frames write, or that a smaller database since cut off, could then have been
    // read newer than the view. The WAL beginning anew (another header) leaves those frames
    // unknown.
    bool walKeptTheView(const StoreBytes* walBytes, const WalIndex& index,
                        const PagesRead& pagesRead) {
        if (pagesRead.changed) {
            return false;
        }
        platform::InputFile laterWal;
        if (walBytes == nullptr) {
            // There was no WAL: one since is a writer that began during the read.
            if (!laterWal.open(m_path + u"-wal")) {
                return true;
            }
        }
        const StoreBytes later = walBytes != nullptr ? *walBytes : StoreBytes(laterWal);
        const std::optional<WalGrowth> growth = walGrowthSince(later, index);
        if (!growth) {
            return false;
        }
        return std::none_of(pagesRead.hashes.begin(), pagesRead.hashes.end(),
                            [&](const auto& page) {
                                return growth->pages.count(page.first) != 0 ||
                                       page.first > growth->smallestDatabasePages;
                            });
    }

    // The pages read, read again after the WAL was looked at: any checkpoint that has not
    // ended by then still has its frames in the WAL.
    static bool databaseKeptThePages(const StoreBytes& databaseBytes, uint32_t pageSize,
                                     const PagesRead& pagesRead) {
        std::string page(pageSize, '\0');
        for (const auto& [number, hash] : pagesRead.hashes) {
            if (hash == 0) {
                continue;
            }
            if (!databaseBytes.readExactly(uint64_t{number - 1} * pageSize, page.data(),
                                           page.size()) ||
                pageHash(page) != hash) {
                return false;
            }
        }
        return true;
    }

    std::u16string m_path;
    const ViewRead& m_read;
    Clock::time_point m_copyFrom;
    StoreCopy m_copy;  // kept from one try to the next, so that its memory is used again
    int m_thrownAway = 0;
    bool m_copyFits = true;
    bool m_againAtOnce = false;
};

}  // namespace

StoreRead readInTries(std::u16string_view path, const Clock::time_point& deadline,
                      const ViewRead& read) {
    if (!platform::nativePath(path)) {
        return StoreRead::CannotOpen;
    }
    StoreTry store(path, read);
    bool changed = false;
    try {
        for (;;) {
            if (const std::optional<StoreRead> tried = store.run()) {
                // A try cut short by the deadline after others were thrown away was kept from
                // its view by the writer, not by the store.
                return *tried == StoreRead::BeyondBounds && changed ? StoreRead::Busy : *tried;
            }
            changed = true;
            const auto pause = store.againAtOnce() ? Clock::duration::zero() : kPauseBetweenTries;
            if (Clock::now() + pause >= deadline) {
                return StoreRead::Busy;
            }
            std::this_thread::sleep_for(pause);
        }
    } catch (const std::bad_alloc&) {
        return StoreRead::OutOfMemory;
    }
}

}  // namespace wendrel
