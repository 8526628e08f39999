#include "sources/netscape_reader.h"

#include <algorithm>

#include "bookmarks/piece_scan.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "sources/bookmark_file_pass.h"
#include "sources/browser_store.h"

namespace wendrel {

namespace {

// Where one link's fields stand. The address runs from the character after the opening quote,
// which is not tested and may be any character, up to the closing quote.
struct LinkSpan {
    size_t openingQuote;
    size_t addressEnd;
    size_t titleStart;
    size_t titleEnd;
};

constexpr std::string_view linkMarker(char) {
    return "<DT><A HREF=";
}

constexpr std::u16string_view linkMarker(char16_t) {
    return u"<DT><A HREF=";
}

// A missing delimiter stands at the end of the text, so the field it should close runs to the
// end and every later search fails: the scan ends after that entry instead of starting over.
template <typename Char>
size_t findOrEnd(std::basic_string_view<Char> text, Char what, size_t from) {
    const size_t at = text.find(what, from);
    return at == std::basic_string_view<Char>::npos ? text.size() : at;
}

// The one scan, written once for the decoded text and for its bytes. Every delimiter is ASCII,
// and in UTF-8 an ASCII byte only ever stands for itself, so both find the same places.
// Over a piece of the text that is not its end, a link whose delimiters the piece does not all
// hold is left for the next piece, which begins at its marker: the return value.
template <typename Char, typename Emit>
size_t scanLinks(std::basic_string_view<Char> text, bool atEnd, Emit&& emit) {
    const std::basic_string_view<Char> marker = linkMarker(Char{});
    size_t searchFrom = 0;
    while (true) {
        const size_t m = text.find(marker, searchFrom);
        if (m == std::basic_string_view<Char>::npos) {
            // A marker may still begin among the last bytes, cut by the piece's end.
            return std::max(searchFrom, text.size() - std::min(text.size(), marker.size() - 1));
        }
        LinkSpan span{};
        span.openingQuote = m + marker.size();
        const size_t addressStart = std::min(span.openingQuote + 1, text.size());
        span.addressEnd = findOrEnd(text, Char('"'), addressStart);
        span.titleStart =
            std::min(findOrEnd(text, Char('>'), span.addressEnd + 1) + 1, text.size());
        span.titleEnd = findOrEnd(text, Char('<'), span.titleStart);
        if (span.titleEnd == text.size() && !atEnd) {
            return m;
        }
        // The search for the next link begins after the "<" that ended this title, so the scan
        // only ever moves forward.
        searchFrom = span.titleEnd + 1;
        // A link that cannot be taken costs only itself; the scan goes on with the next one.
        guardStep([&] { emit(span); });
    }
}

}  // namespace

void scanNetscapeText(std::u16string_view text, const NetscapeLinkVisitor& visitor) {
    scanLinks(text, true, [&](const LinkSpan& span) {
        const size_t addressStart = std::min(span.openingQuote + 1, text.size());
        visitor(text.substr(span.titleStart, span.titleEnd - span.titleStart),
                text.substr(addressStart, span.addressEnd - addressStart));
    });
}

namespace {

std::u16string decodedTitle(std::string_view bytes, const LinkSpan& span) {
    return platform::fromCodePage(bytes.substr(span.titleStart, span.titleEnd - span.titleStart));
}

// The opening quote may be a character of several bytes: decode it with the address and drop
// its one code unit, as the decoded text would count it.
std::u16string decodedAddress(std::string_view bytes, const LinkSpan& span) {
    if (span.openingQuote >= bytes.size()) {
        return {};
    }
    std::u16string address = platform::fromCodePage(
        bytes.substr(span.openingQuote, span.addressEnd - span.openingQuote));
    address.erase(0, 1);
    return address;
}

bool quoteIsOneByte(std::string_view bytes, const LinkSpan& span) {
    return span.openingQuote < bytes.size() && platform::isAsciiUnit(bytes[span.openingQuote]);
}

// The match test runs on the bytes, so only the links that match are decoded.
void offerLink(std::string_view bytes, const LinkSpan& span, CandidateCollector& collector) {
    if (quoteIsOneByte(bytes, span)) {
        const std::string_view title =
            bytes.substr(span.titleStart, span.titleEnd - span.titleStart);
        const std::string_view address =
            bytes.substr(span.openingQuote + 1, span.addressEnd - span.openingQuote - 1);
        if (collector.matchesEncoded(title, address)) {
            collector.add(platform::fromCodePage(title), platform::fromCodePage(address));
        }
        return;
    }
    std::u16string title = decodedTitle(bytes, span);
    std::u16string address = decodedAddress(bytes, span);
    if (collector.matches(title, address)) {
        collector.add(std::move(title), std::move(address));
    }
}

size_t visitLinks(std::string_view piece, bool atEnd, const NetscapeLinkVisitor& visitor) {
    return scanLinks(piece, atEnd, [&](const LinkSpan& span) {
        visitor(decodedTitle(piece, span), decodedAddress(piece, span));
    });
}

}  // namespace

void scanNetscapeBytes(std::string_view bytes, const NetscapeLinkVisitor& visitor) {
    visitLinks(bytes, true, visitor);
}

void scanNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                               const NetscapeLinkVisitor& visitor) {
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return visitLinks(piece, atEnd, visitor);
    });
}

void readNetscapeFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingNetscapeFile) += path); });
    if (!readBrowserStore(path, StoreSlot::Netscape, collector)) {
        scanBookmarkFile(
            path, msg::kParsingNetscapeFile, collector, [&](std::string_view piece, bool atEnd) {
                return scanLinks(piece, atEnd,
                                 [&](const LinkSpan& span) { offerLink(piece, span, collector); });
            });
    }
    subDebugTimed(LOG_END, msg::kNetscapeFileParsed);
}

void visitNetscape(CandidateCollector& collector) {
    if (modMain.DoNetscape == OPT_YES) {
        readNetscapeFile(modMain.NetscapeMain, collector);
    }
    if (modMain.DoNetscapeEx == OPT_YES) {
        readNetscapeFile(modMain.NetscapeAlt, collector);
    }
}

}  // namespace wendrel
