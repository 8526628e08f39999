#include "sources/netscape_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
#include "sources/chunk_chain.h"
#include "sources/entry_scan.h"
#include "sources/folder_hits.h"
#include "sources/netscape_folders.h"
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
    static size_t markerOf(const LinkSpan& span) {
        return span.openingQuote - marker<char>().size();
    }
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

void offerDecoded(std::u16string title, std::u16string address, const BookmarkPlace* place,
                  CandidateCollector& collector) {
    if (collector.matches(title, address, place)) {
        collector.add(std::move(title), std::move(address), place);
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
void offerLink(std::string_view bytes, const LinkSpan& span, const BookmarkPlace* place,
               CandidateCollector& collector) {
    if (quoteIsOneByte(bytes, span)) {
        const std::string_view title =
            bytes.substr(span.titleStart, span.titleEnd - span.titleStart);
        const std::string_view address =
            bytes.substr(span.openingQuote + 1, span.addressEnd - span.openingQuote - 1);
        if (mayHoldReference(title) || mayHoldReference(address)) {
            offerDecoded(decodedTitle(bytes, span), decodedAddress(bytes, span), place, collector);
        } else if (collector.matchesEncoded(title, address, place)) {
            collector.addEncoded(title, address, place);
        }
        return;
    }
    offerDecoded(decodedTitle(bytes, span), decodedAddress(bytes, span), place, collector);
}

// Sweeps a piece for the links that may match, the folders noted on the way: a link may match
// by its folder's words. Gives where the next piece must begin.
template <typename Offer>
size_t sweepWithFolders(std::string_view piece, bool atEnd, NetscapeFolderTrail& trail,
                        CandidateCollector& collector, Offer&& offer) {
    trail.setAtEnd(atEnd);
    const QueryOrReferenceHits query(collector.queryBytes());
    const FolderHits<NetscapeFolderTrail, QueryOrReferenceHits> hits(query, trail, collector);
    const size_t cut =
        sweepEntriesAroundHits<NetscapeLinks>(piece, atEnd, hits, [&](const LinkSpan& span) {
            trail.advanceTo(piece, NetscapeLinks::markerOf(span));
            offer(span, trail.folders().place(collector));
        });
    return trail.endPiece(piece, cut);
}

size_t offerLinks(std::string_view piece, bool atEnd, NetscapeFolderTrail& trail,
                  CandidateCollector& collector) {
    return sweepWithFolders(piece, atEnd, trail, collector,
                            [&](const LinkSpan& span, const BookmarkPlace* place) {
                                offerLink(piece, span, place, collector);
                            });
}

// In a declared charset every ASCII byte still stands for itself, so the query's bytes are
// looked for as in the system code page; the fields around a hit are decoded by the charset.
size_t offerLinksIn(const platform::CharsetDecoder& charset, std::string_view piece, bool atEnd,
                    NetscapeFolderTrail& trail, CandidateCollector& collector) {
    return sweepWithFolders(
        piece, atEnd, trail, collector, [&](const LinkSpan& span, const BookmarkPlace* place) {
            offerDecoded(decodedTitle(piece, span, &charset), decodedAddress(piece, span, &charset),
                         place, collector);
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

// A cut where the sweep stands searching may fall inside a heading or a list's tag; it moves
// back to the tag's "<", so that each chunk's folders are those of the one scan. A tag that
// begins inside the last link ends where its title does, before the cut; one that ends its
// title and is cut short may be a link's marker that the title hides, so the cut moves back
// before that link instead.
size_t lastCutBeforeATag(std::string_view text) {
    const size_t cut = lastLinkCut(text);
    if (cut == 0 || (cut < text.size() && text[cut] == '<')) {
        return cut;
    }
    const size_t tag = text.rfind('<', cut - 1);
    if (tag == std::string_view::npos || !NetscapeFolderTrail::beginsATag(text.substr(tag))) {
        return cut;
    }
    const size_t link = text.rfind(NetscapeLinks::marker<char>(), cut - 1);
    if (link == std::string_view::npos) {
        return tag;
    }
    const size_t titleEnd = NetscapeLinks::end(NetscapeLinks::at(text, link));
    if (tag < titleEnd) {
        return cut;
    }
    if (tag == titleEnd && !NetscapeFolderTrail::holdsATag(text.substr(tag))) {
        return link;
    }
    return tag;
}

// Offers a chunk's matches once the folders it begins in are known; the folders it leaves are
// given to the next chunk first, so that the chunks after need not wait for its scan.
void offerChunk(std::string_view chunk, size_t number,
                ChunkChain<NetscapeFolderTrail::State>& chain, CandidateCollector& collector) {
    std::optional<NetscapeFolderTrail::State> start;
    try {
        const NetscapeFolderTrail::Effect effect = NetscapeFolderTrail::effectOf(chunk);
        start = chain.startOf(number);
        if (!start) {
            return;
        }
        chain.setStartOf(number + 1, effect.after(*start));
    } catch (...) {
        chain.fail();
        throw;
    }
    NetscapeFolderTrail trail(*start);
    offerLinks(chunk, true, trail, collector);
}

// A file without a charset of its own is scanned in chunks; a declared charset's decoder
// serves one scan at a time.
ChunkPass netscapeChunks() {
    auto chain = std::make_shared<ChunkChain<NetscapeFolderTrail::State>>();
    return {
        [](std::string_view firstPiece) {
            return !declaredDecoder(netscapeDeclaredCharset(firstPiece));
        },
        lastCutBeforeATag,
        [chain](std::string_view chunk, size_t number, CandidateCollector& collector) {
            offerChunk(chunk, number, *chain, collector);
        },
    };
}

size_t visitLinks(std::string_view piece, bool atEnd, NetscapeFolderTrail& trail,
                  const NetscapeFolderedVisitor& visitor) {
    trail.setAtEnd(atEnd);
    const size_t cut = sweepEveryEntry<NetscapeLinks>(piece, atEnd, 0, [&](const LinkSpan& span) {
        trail.advanceTo(piece, NetscapeLinks::markerOf(span));
        visitor(decodedTitle(piece, span), decodedAddress(piece, span), trail.folders().path());
    });
    return trail.endPiece(piece, cut);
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
    scanNetscapeBytesInPieces(bytes, bytes.size() + 1, visitor);
}

void scanNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                               const NetscapeLinkVisitor& visitor) {
    scanNetscapeBytesWithFolders(bytes, pieceSize,
                                 [&](std::u16string_view title, std::u16string_view address,
                                     std::u16string_view) { visitor(title, address); });
}

void scanNetscapeBytesWithFolders(std::string_view bytes, size_t pieceSize,
                                  const NetscapeFolderedVisitor& visitor) {
    NetscapeFolderTrail trail;
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return visitLinks(piece, atEnd, trail, visitor);
    });
}

void offerNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                                CandidateCollector& collector) {
    NetscapeFolderTrail trail;
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return offerLinks(piece, atEnd, trail, collector);
    });
}

void offerNetscapeBytesInChunks(std::string_view bytes, size_t chunkBytes, unsigned threads,
                                CandidateCollector& collector) {
    const CandidateCollector::Mark mark = collector.mark();
    NetscapeFolderTrail trail;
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
        [&](std::string_view piece, bool atEnd) {
            return offerLinks(piece, atEnd, trail, collector);
        },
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
        std::optional<NetscapeFolderTrail> trail;
        const ChunkPass chunks = netscapeChunks();
        scanBookmarkFile(
            path, msg::kParsingNetscapeFile, collector,
            [&](std::string_view piece, bool atEnd) {
                if (!charset) {
                    charset = declaredDecoder(netscapeDeclaredCharset(piece));
                    trail.emplace(*charset ? &**charset : nullptr);
                }
                return *charset ? offerLinksIn(**charset, piece, atEnd, *trail, collector)
                                : offerLinks(piece, atEnd, *trail, collector);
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
