#include "sources/store_format.h"

#include <array>
#include <optional>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "sources/chromium_reader.h"
#include "sources/places_reader.h"

namespace wendrel {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

bool startsJsonObject(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

std::u16string_view parsingLineOf(StoreSlot slot) {
    return slot == StoreSlot::Netscape ? msg::kParsingNetscapeFile : msg::kParsingOperaFile;
}

}  // namespace

StoreFormat detectStoreFormat(std::string_view firstBytes) {
    if (firstBytes.starts_with(kSqliteHeader)) {
        return StoreFormat::Places;
    }
    if (startsJsonObject(firstBytes)) {
        return StoreFormat::ChromiumJson;
    }
    return StoreFormat::BookmarkText;
}

StoreFormat storeFormatOf(std::u16string_view path) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return StoreFormat::BookmarkText;
    }
    std::array<char, kStoreFormatBytes> first;
    size_t got = 0;
    while (got < first.size()) {
        const std::optional<size_t> read = file.readSome(first.data() + got, first.size() - got);
        if (!read || *read == 0) {
            break;
        }
        got += *read;
    }
    return detectStoreFormat({first.data(), got});
}

void offerStoreLink(std::string_view title, std::string_view address, CandidateCollector& collector,
                    const BookmarkPlace* place) {
    if (platform::isAscii(title) && platform::isAscii(address)) {
        if (collector.matchesEncoded(title, address, place)) {
            collector.addAscii(title, address, place);
        }
        return;
    }
    std::u16string decodedTitle = platform::fromUtf8(title);
    std::u16string decodedAddress = platform::fromUtf8(address);
    if (collector.matches(decodedTitle, decodedAddress, place)) {
        collector.add(std::move(decodedTitle), std::move(decodedAddress), place);
    }
}

bool readBrowserStore(std::u16string_view path, StoreSlot slot, CandidateCollector& collector) {
    StoreFormat format = StoreFormat::BookmarkText;
    guardStep([&] { format = storeFormatOf(path); });
    switch (format) {
        case StoreFormat::ChromiumJson:
            readChromiumFile(path, parsingLineOf(slot), collector);
            return true;
        case StoreFormat::Places:
            if (slot != StoreSlot::Netscape) {
                return false;
            }
            readPlacesStore(path, parsingLineOf(slot), collector);
            return true;
        case StoreFormat::BookmarkText:
            break;
    }
    return false;
}

}  // namespace wendrel
