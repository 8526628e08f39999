#include "sources/sqlite_headers.h"

#include "platform/input_file.h"
#include "sources/store_bytes.h"

namespace wendrel {

namespace {

constexpr size_t kPageSizeAt = 16;
constexpr size_t kChangeCounterAt = 24;
constexpr unsigned char kWalWriteVersion = 2;
// A rollback journal whose header begins so holds a transaction that has not ended.
constexpr std::string_view kJournalMagic = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";

}  // namespace

uint32_t pageSizeOf(const DatabaseHeader& header) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    const uint32_t size = uint32_t{bytes[kPageSizeAt]} << 8 | bytes[kPageSizeAt + 1];
    return size == 1 ? 65536 : size;
}

std::string_view changeCounterOf(const DatabaseHeader& header) {
    return {header.data() + kChangeCounterAt, 4};
}

bool opensWithWal(const DatabaseHeader& header) {
    return static_cast<unsigned char>(header[kWriteVersionAt]) == kWalWriteVersion;
}

bool hotJournal(std::u16string_view journalPath) {
    platform::InputFile journal;
    if (!journal.open(journalPath)) {
        return false;
    }
    std::array<char, kJournalMagic.size()> head{};
    return StoreBytes(journal).readExactly(0, head.data(), head.size()) &&
           std::string_view(head.data(), head.size()) == kJournalMagic;
}

uint32_t bigEndian32(const unsigned char* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

std::optional<std::string> walHeaderAt(const StoreBytes& wal) {
    std::string header(kWalHeaderSize, '\0');
    const std::optional<size_t> got = wal.read(0, header.data(), header.size());
    if (!got) {
        return std::nullopt;
    }
    header.resize(*got);
    return header;
}

}  // namespace wendrel
