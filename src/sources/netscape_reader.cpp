#include "sources/netscape_reader.h"

#include <algorithm>
#include <optional>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "search/file_reading.h"
#include "search/step_guard.h"
#include "settings/settings_variables.h"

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
template <typename Char, typename Emit>
void scanLinks(std::basic_string_view<Char> text, Emit&& emit) {
    const std::basic_string_view<Char> marker = linkMarker(Char{});
    size_t searchFrom = 0;
    std::optional<size_t> previousAddressStart;
    while (true) {
        const size_t m = text.find(marker, searchFrom);
        if (m == std::basic_string_view<Char>::npos) {
            return;
        }
        LinkSpan span{};
        span.openingQuote = m + marker.size();
        const size_t addressStart = std::min(span.openingQuote + 1, text.size());
        // Each link's address starts beyond the one before, so the scan can only move forward.
        if (previousAddressStart && addressStart <= *previousAddressStart) {
            return;
        }
        span.addressEnd = findOrEnd(text, Char('"'), addressStart);
        span.titleStart =
            std::min(findOrEnd(text, Char('>'), span.addressEnd + 1) + 1, text.size());
        span.titleEnd = findOrEnd(text, Char('<'), span.titleStart);
        // The search for the next link begins after the "<" that ended this title.
        searchFrom = span.titleEnd + 1;
        previousAddressStart = addressStart;
        // A link that cannot be taken costs only itself; the scan goes on with the next one.
        guardStep([&] { emit(span); });
    }
}

}  // namespace

void scanNetscapeText(std::u16string_view text, const NetscapeLinkVisitor& visitor) {
    scanLinks(text, [&](const LinkSpan& span) {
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

}  // namespace

void scanNetscapeBytes(std::string_view bytes, const NetscapeLinkVisitor& visitor) {
    scanLinks(bytes, [&](const LinkSpan& span) {
        visitor(decodedTitle(bytes, span), decodedAddress(bytes, span));
    });
}

void readNetscapeFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingNetscapeFile) += path); });
    std::optional<platform::FileBytes> bytes;
    guardStep([&] { bytes = readWholeFileBytes(path); });
    if (bytes) {
        subDebugTimed(LOG_BEGIN, msg::kParsingNetscapeFile);
        const std::string_view text = bytes->view();
        guardStep([&] {
            scanLinks(text, [&](const LinkSpan& span) { offerLink(text, span, collector); });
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
