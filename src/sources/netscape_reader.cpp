#include "sources/netscape_reader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "bookmarks/piece_scan.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/charset.h"
#include "platform/code_page.h"
#include "settings/option_codes.h"
#include "sources/bookmark_file_pass.h"
#include "sources/character_references.h"
#include "sources/entry_scan.h"
#include "sources/store_format.h"
#include "sources/store_source.h"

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

// A missing delimiter stands at the end of the text, so the field it should close runs to the
// end and every later search fails: the sweep ends after that entry instead of starting over.
template <typename Char>
size_t findOrEnd(std::basic_string_view<Char> text, Char what, size_t from) {
    const size_t at = text.find(what, from);
    return at == std::basic_string_view<Char>::npos ? text.size() : at;
}

// The links of a Netscape file for the sweep (entry_scan.h). The search for the next link
// begins after the "<" that ended a title, so the sweep only ever moves forward.
struct NetscapeLinks {
    template <typename Char>
    static constexpr std::basic_string_view<Char> marker() {
        if constexpr (std::is_same_v<Char, char>) {
            return "<DT><A HREF=";
        } else {
            return u"<DT><A HREF=";
        }
    }

    template <typename Char>
    static LinkSpan at(std::basic_string_view<Char> text, size_t m) {
        LinkSpan span{};
        span.openingQuote = m + marker<Char>().size();
        const size_t addressStart = std::min(span.openingQuote + 1, text.size());
        span.addressEnd = findOrEnd(text, Char('"'), addressStart);
        span.titleStart =
            std::min(findOrEnd(text, Char('>'), span.addressEnd + 1) + 1, text.size());
        span.titleEnd = findOrEnd(text, Char('<'), span.titleStart);
        return span;
    }

    static size_t end(const LinkSpan& span) { return span.titleEnd; }
};

}  // namespace

void scanNetscapeText(std::u16string_view text, const NetscapeLinkVisitor& visitor) {
    sweepEveryEntry<NetscapeLinks>(text, true, 0, [&](const LinkSpan& span) {
        const size_t addressStart = std::min(span.openingQuote + 1, text.size());
        std::u16string title;
        std::u16string address;
        visitor(withCharacterReferencesDecoded(
                    text.substr(span.titleStart, span.titleEnd - span.titleStart), title),
                withCharacterReferencesDecoded(
                    text.substr(addressStart, span.addressEnd - addressStart), address));
    });
}

namespace {

// Fields are decoded by the file's declared charset when it has one, else by the system code
// page, and then their character references.
std::u16string decoded(std::string_view bytes, const platform::CharsetDecoder* charset) {
    std::u16string text =
        charset != nullptr ? charset->decode(bytes) : platform::fromCodePage(bytes);
    if (text.find(u'&') != std::u16string::npos) {
        text = decodeCharacterReferences(text);
    }
    return text;
}

std::u16string decodedTitle(std::string_view bytes, const LinkSpan& span,
                            const platform::CharsetDecoder* charset = nullptr) {
    return decoded(bytes.substr(span.titleStart, span.titleEnd - span.titleStart), charset);
}

// The opening quote may be a character of several bytes: decode it with the address and drop
// its one code unit, as the decoded text would count it.
std::u16string decodedAddress(std::string_view bytes, const LinkSpan& span,
                              const platform::CharsetDecoder* charset = nullptr) {
    if (span.openingQuote >= bytes.size()) {
        return {};
    }
    // The quote is dropped before the references are decoded: "&" may be the quote itself.
    std::u16string address =
        charset != nullptr
            ? charset->decode(bytes.substr(span.openingQuote, span.addressEnd - span.openingQuote))
            : platform::fromCodePage(
                  bytes.substr(span.openingQuote, span.addressEnd - span.openingQuote));
    address.erase(0, 1);
    if (address.find(u'&') != std::u16string::npos) {
        address = decodeCharacterReferences(address);
    }
    return address;
}

bool mayHoldReference(std::string_view field) {
    return field.find('&') != std::string_view::npos;
}

void offerDecoded(std::u16string title, std::u16string address, CandidateCollector& collector) {
    if (collector.matches(title, address)) {
        collector.add(std::move(title), std::move(address));
    }
}

// Where a link's field may hold the query: where its bytes stand, and where a character
// reference may stand for some of them. The next "&" is looked for once per stretch it passes.
class QueryOrReferenceHits {
  public:
    explicit QueryOrReferenceHits(const QueryBytes& query) : m_query(query) {}

    bool usable() const { return m_query.usable(); }

    size_t find(std::string_view bytes, size_t from) const {
        if (!m_ampersandKnown || m_ampersand < from) {
            m_ampersand = bytes.find('&', from);
            m_ampersandKnown = true;
        }
        return std::min(m_query.find(bytes, from), m_ampersand);
    }

  private:
    const QueryBytes& m_query;
    mutable bool m_ampersandKnown = false;
    mutable size_t m_ampersand = 0;
};

bool quoteIsOneByte(std::string_view bytes, const LinkSpan& span) {
    return span.openingQuote < bytes.size() && platform::isAsciiUnit(bytes[span.openingQuote]);
}

// The match test runs on the bytes, so only the links that match are decoded; a field with a
// character reference in it is tested as it reads decoded.
void offerLink(std::string_view bytes, const LinkSpan& span, CandidateCollector& collector) {
    if (quoteIsOneByte(bytes, span)) {
        const std::string_view title =
            bytes.substr(span.titleStart, span.titleEnd - span.titleStart);
        const std::string_view address =
            bytes.substr(span.openingQuote + 1, span.addressEnd - span.openingQuote - 1);
        if (mayHoldReference(title) || mayHoldReference(address)) {
            offerDecoded(decodedTitle(bytes, span), decodedAddress(bytes, span), collector);
        } else if (collector.matchesEncoded(title, address)) {
            collector.addEncoded(title, address);
        }
        return;
    }
    offerDecoded(decodedTitle(bytes, span), decodedAddress(bytes, span), collector);
}

size_t offerLinks(std::string_view piece, bool atEnd, CandidateCollector& collector) {
    const QueryOrReferenceHits hits(collector.queryBytes());
    return sweepEntriesAroundHits<NetscapeLinks>(
        piece, atEnd, hits, [&](const LinkSpan& span) { offerLink(piece, span, collector); });
}

// In a declared charset every ASCII byte still stands for itself, so the query's bytes are
// looked for as in the system code page; the fields around a hit are decoded by the charset.
size_t offerLinksIn(const platform::CharsetDecoder& charset, std::string_view piece, bool atEnd,
                    CandidateCollector& collector) {
    const QueryOrReferenceHits hits(collector.queryBytes());
    return sweepEntriesAroundHits<NetscapeLinks>(piece, atEnd, hits, [&](const LinkSpan& span) {
        offerDecoded(decodedTitle(piece, span, &charset), decodedAddress(piece, span, &charset),
                     collector);
    });
}

bool equalsAsciiCaseless(std::string_view text, std::string_view lowerCase) {
    return text.size() == lowerCase.size() &&
           std::equal(text.begin(), text.end(), lowerCase.begin(),
                      [](char a, char b) { return platform::asciiLower(a) == b; });
}

size_t findAsciiCaseless(std::string_view text, std::string_view lowerCase, size_t from) {
    for (size_t at = from; at + lowerCase.size() <= text.size(); ++at) {
        if (equalsAsciiCaseless(text.substr(at, lowerCase.size()), lowerCase)) {
            return at;
        }
    }
    return std::string_view::npos;
}

// The value that follows "charset" and "=" in a tag, without quotes.
std::string_view charsetIn(std::string_view tag) {
    for (size_t at = findAsciiCaseless(tag, "charset", 0); at != std::string_view::npos;
         at = findAsciiCaseless(tag, "charset", at + 1)) {
        size_t value = tag.find_first_not_of(" \t\r\n", at + 7);
        if (value == std::string_view::npos || tag[value] != '=') {
            continue;
        }
        value = tag.find_first_not_of(" \t\r\n\"'", value + 1);
        if (value == std::string_view::npos) {
            return {};
        }
        const size_t end = tag.find_first_of(" \t\r\n\"';>/", value);
        return tag.substr(value, end == std::string_view::npos ? tag.size() - value : end - value);
    }
    return {};
}

// The last place in a text that begins where the sweep stands searching for a link, where the
// sweep is certain to stand searching again: before the last link whose marker it is certain
// to reach (no marker before it, or the link before it ends before it: an entry's end only
// moves forward with its marker), or, when that link is the last one and ends in the text,
// after it, as after a text with no link, up to where a marker may begin that the text cuts
// short. Only a few links back are tried, so a text whose links all run on costs little; it
// then reads on. 0 when there is none.
size_t lastLinkCut(std::string_view text) {
    constexpr int kLinksTried = 64;
    const std::string_view marker = NetscapeLinks::marker<char>();
    const size_t searchedTo = text.size() - std::min(text.size(), marker.size() - 1);
    size_t at = text.rfind(marker);
    if (at == std::string_view::npos) {
        return searchedTo;
    }
    for (int tried = 0; tried < kLinksTried; ++tried) {
        const size_t before = at == 0 ? std::string_view::npos : text.rfind(marker, at - 1);
        if (before == std::string_view::npos ||
            NetscapeLinks::end(NetscapeLinks::at(text.substr(0, at), before)) < at) {
            const size_t end = NetscapeLinks::end(NetscapeLinks::at(text, at));
            if (tried == 0 && end < text.size()) {
                return std::max(end + 1, searchedTo);
            }
            return at;
        }
        at = before;
    }
    return 0;
}

// A file without a charset of its own is scanned in chunks; a declared charset's decoder
// serves one scan at a time.
ChunkPass netscapeChunks() {
    return {
        [](std::string_view firstPiece) {
            return !declaredDecoder(netscapeDeclaredCharset(firstPiece));
        },
        lastLinkCut,
        [](std::string_view chunk, CandidateCollector& collector) {
            offerLinks(chunk, true, collector);
        },
    };
}

size_t visitLinks(std::string_view piece, bool atEnd, const NetscapeLinkVisitor& visitor) {
    return sweepEveryEntry<NetscapeLinks>(piece, atEnd, 0, [&](const LinkSpan& span) {
        visitor(decodedTitle(piece, span), decodedAddress(piece, span));
    });
}

}  // namespace

std::string netscapeDeclaredCharset(std::string_view firstBytes) {
    const std::string_view head = firstBytes.substr(0, firstBytes.find("<DT><A HREF="));
    for (size_t meta = findAsciiCaseless(head, "<meta", 0); meta != std::string_view::npos;
         meta = findAsciiCaseless(head, "<meta", meta + 1)) {
        const size_t end = head.find('>', meta);
        const std::string_view charset = charsetIn(
            head.substr(meta, end == std::string_view::npos ? head.size() - meta : end - meta));
        if (!charset.empty()) {
            return std::string(charset);
        }
    }
    return {};
}

void scanNetscapeBytes(std::string_view bytes, const NetscapeLinkVisitor& visitor) {
    visitLinks(bytes, true, visitor);
}

void scanNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                               const NetscapeLinkVisitor& visitor) {
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return visitLinks(piece, atEnd, visitor);
    });
}

void offerNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                                CandidateCollector& collector) {
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return offerLinks(piece, atEnd, collector);
    });
}

void offerNetscapeBytesInChunks(std::string_view bytes, size_t chunkBytes, unsigned threads,
                                CandidateCollector& collector) {
    const CandidateCollector::Mark mark = collector.mark();
    const bool offered = scanInChunks(
        [&](char* into, size_t room) -> std::optional<size_t> {
            const size_t count = std::min(room, bytes.size());
            if (count > 0) {
                std::memcpy(into, bytes.data(), count);
                bytes.remove_prefix(count);
            }
            return count;
        },
        chunkBytes, threads, netscapeChunks(), collector,
        [&](std::string_view piece, bool atEnd) { return offerLinks(piece, atEnd, collector); },
        [](bool) {});
    if (!offered) {
        collector.rollBack(mark);
    }
}

void readNetscapeFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingNetscapeFile) += path); });
    if (!readBrowserStore(path, StoreSlot::Netscape, collector)) {
        // The declaration stands in the file's header, which its first piece holds.
        std::optional<std::optional<platform::CharsetDecoder>> charset;
        const ChunkPass chunks = netscapeChunks();
        scanBookmarkFile(
            path, msg::kParsingNetscapeFile, collector,
            [&](std::string_view piece, bool atEnd) {
                if (!charset) {
                    charset = declaredDecoder(netscapeDeclaredCharset(piece));
                }
                return *charset ? offerLinksIn(**charset, piece, atEnd, collector)
                                : offerLinks(piece, atEnd, collector);
            },
            &chunks);
    }
    subDebugTimed(LOG_END, msg::kNetscapeFileParsed);
}

void visitNetscape(const SearchSettings& settings, CandidateCollector& collector) {
    if (settings.DoNetscape == OPT_YES) {
        readAsStoreAt(settings.Profiles.get(), settings.NetscapeMain, collector,
                      [&] { readNetscapeFile(settings.NetscapeMain, collector); });
    }
    if (settings.DoNetscapeEx == OPT_YES) {
        readAsStoreAt(settings.Profiles.get(), settings.NetscapeAlt, collector,
                      [&] { readNetscapeFile(settings.NetscapeAlt, collector); });
    }
}

}  // namespace wendrel
