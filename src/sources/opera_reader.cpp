#include "sources/opera_reader.h"

#include <algorithm>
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
#include "sources/entry_scan.h"
#include "sources/folder_hits.h"
#include "sources/opera_folders.h"
#include "sources/store_format.h"
#include "sources/store_source.h"

namespace wendrel {

namespace {

// Where one entry's fields stand, each up to its line end, a CR before it still included.
struct EntrySpan {
    size_t marker;
    size_t nameStart;
    size_t nameEnd;
    size_t addressStart;
    size_t addressEnd;
};

// A missing delimiter stands at the end of the text, so the field it should close runs to the
// end and every later search fails: the sweep ends after that entry instead of starting over.
template <typename Char>
size_t lineEndOrEnd(std::basic_string_view<Char> text, size_t from) {
    const size_t at = text.find(Char('\n'), from);
    return at == std::basic_string_view<Char>::npos ? text.size() : at;
}

// The position just after the key, or the end of the text when the key is missing.
template <typename Char>
size_t afterKeyOrEnd(std::basic_string_view<Char> text, std::basic_string_view<Char> key,
                     size_t from) {
    const size_t at = text.find(key, from);
    return at == std::basic_string_view<Char>::npos ? text.size() : at + key.size();
}

template <typename Char>
constexpr std::basic_string_view<Char> ascii(std::string_view narrow, std::u16string_view wide) {
    if constexpr (std::is_same_v<Char, char>) {
        return narrow;
    } else {
        return wide;
    }
}

// The entries of an Opera hotlist for the sweep (entry_scan.h). The search for the next entry
// begins after the line end of an address, so the sweep only ever moves forward.
struct OperaEntries {
    template <typename Char>
    static constexpr std::basic_string_view<Char> marker() {
        return ascii<Char>("#URL", u"#URL");
    }

    template <typename Char>
    static EntrySpan at(std::basic_string_view<Char> text, size_t u) {
        EntrySpan span{};
        span.marker = u;
        span.nameStart = afterKeyOrEnd(text, ascii<Char>("NAME=", u"NAME="), u + 1);
        span.nameEnd = lineEndOrEnd(text, span.nameStart);
        span.addressStart = afterKeyOrEnd(text, ascii<Char>("URL=", u"URL="), span.nameEnd);
        span.addressEnd = lineEndOrEnd(text, span.addressStart);
        return span;
    }

    static size_t end(const EntrySpan& span) { return span.addressEnd; }
};

template <typename Char>
std::basic_string_view<Char> field(std::basic_string_view<Char> text, size_t start, size_t end) {
    std::basic_string_view<Char> value = text.substr(start, end - start);
    if (value.ends_with(Char('\r'))) {
        value.remove_suffix(1);
    }
    return value;
}

}  // namespace

void scanOperaText(std::u16string_view text, const OperaEntryVisitor& visitor) {
    sweepEveryEntry<OperaEntries>(text, true, 0, [&](const EntrySpan& span) {
        const std::u16string_view address = field(text, span.addressStart, span.addressEnd);
        const std::u16string_view name = field(text, span.nameStart, span.nameEnd);
        visitor(name, address);
    });
}

namespace {

size_t visitEntries(std::string_view piece, bool atEnd, OperaFolderTrail& trail,
                    const OperaFolderedVisitor& visitor) {
    trail.setAtEnd(atEnd);
    const size_t cut = sweepEveryEntry<OperaEntries>(piece, atEnd, 0, [&](const EntrySpan& span) {
        trail.advanceTo(piece, span.marker);
        const std::u16string address =
            platform::fromCodePage(field(piece, span.addressStart, span.addressEnd));
        const std::u16string name =
            platform::fromCodePage(field(piece, span.nameStart, span.nameEnd));
        visitor(name, address, trail.folders().path());
    });
    return trail.endPiece(piece, cut);
}

// The match test runs on the bytes, so only the entries that match are decoded.
void offerEntry(std::string_view bytes, const EntrySpan& span, const BookmarkPlace* place,
                CandidateCollector& collector) {
    const std::string_view address = field(bytes, span.addressStart, span.addressEnd);
    const std::string_view name = field(bytes, span.nameStart, span.nameEnd);
    if (collector.matchesEncoded(name, address, place)) {
        collector.addEncoded(name, address, place);
    }
}

// Sweeps a piece for the entries that may match, the folders noted on the way: a bookmark may
// match by its folder's words. Gives where the next piece must begin.
template <typename Offer>
size_t sweepWithFolders(std::string_view piece, bool atEnd, OperaFolderTrail& trail,
                        CandidateCollector& collector, Offer&& offer) {
    trail.setAtEnd(atEnd);
    const FolderHits<OperaFolderTrail, QueryBytes> hits(collector.queryBytes(), trail, collector);
    const size_t cut =
        sweepEntriesAroundHits<OperaEntries>(piece, atEnd, hits, [&](const EntrySpan& span) {
            trail.advanceTo(piece, span.marker);
            offer(span, trail.folders().place(collector));
        });
    return trail.endPiece(piece, cut);
}

size_t offerEntries(std::string_view piece, bool atEnd, OperaFolderTrail& trail,
                    CandidateCollector& collector) {
    return sweepWithFolders(piece, atEnd, trail, collector,
                            [&](const EntrySpan& span, const BookmarkPlace* place) {
                                offerEntry(piece, span, place, collector);
                            });
}

// In a declared charset every ASCII byte still stands for itself, so the query's bytes are
// looked for as in the system code page; the fields around a hit are decoded by the charset.
size_t offerEntriesIn(const platform::CharsetDecoder& charset, std::string_view piece, bool atEnd,
                      OperaFolderTrail& trail, CandidateCollector& collector) {
    return sweepWithFolders(
        piece, atEnd, trail, collector, [&](const EntrySpan& span, const BookmarkPlace* place) {
            std::u16string address =
                charset.decode(field(piece, span.addressStart, span.addressEnd));
            std::u16string name = charset.decode(field(piece, span.nameStart, span.nameEnd));
            if (collector.matches(name, address, place)) {
                collector.add(std::move(name), std::move(address), place);
            }
        });
}

std::string_view trimmedBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string operaDeclaredCharset(std::string_view firstBytes) {
    std::string_view head = firstBytes.substr(0, firstBytes.find("#URL"));
    while (!head.empty()) {
        const size_t end = head.find('\n');
        std::string_view line = trimmedBlanks(head.substr(0, end));
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
        if (!line.starts_with("Options:")) {
            continue;
        }
        line.remove_prefix(8);
        // "encoding = utf8, version=3": options separated by commas, each a key and a value.
        while (!line.empty()) {
            const size_t comma = line.find(',');
            const std::string_view option = line.substr(0, comma);
            line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
            const size_t equals = option.find('=');
            if (equals == std::string_view::npos) {
                continue;
            }
            const std::string_view key = trimmedBlanks(option.substr(0, equals));
            if (key.size() == 8 &&
                std::equal(key.begin(), key.end(), "encoding",
                           [](char a, char b) { return platform::asciiLower(a) == b; })) {
                return std::string(trimmedBlanks(option.substr(equals + 1)));
            }
        }
        return {};
    }
    return {};
}

void offerOperaBytesInPieces(std::string_view bytes, size_t pieceSize,
                             CandidateCollector& collector) {
    OperaFolderTrail trail;
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return offerEntries(piece, atEnd, trail, collector);
    });
}

void scanOperaBytes(std::string_view bytes, const OperaEntryVisitor& visitor) {
    scanOperaBytesInPieces(bytes, bytes.size() + 1, visitor);
}

void scanOperaBytesInPieces(std::string_view bytes, size_t pieceSize,
                            const OperaEntryVisitor& visitor) {
    scanOperaBytesWithFolders(bytes, pieceSize,
                              [&](std::u16string_view name, std::u16string_view address,
                                  std::u16string_view) { visitor(name, address); });
}

void scanOperaBytesWithFolders(std::string_view bytes, size_t pieceSize,
                               const OperaFolderedVisitor& visitor) {
    OperaFolderTrail trail;
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return visitEntries(piece, atEnd, trail, visitor);
    });
}

void readOperaFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingOperaFile) += path); });
    if (!readBrowserStore(path, StoreSlot::Opera, collector)) {
        // The declaration stands in the hotlist's header, which its first piece holds.
        std::optional<std::optional<platform::CharsetDecoder>> charset;
        std::optional<OperaFolderTrail> trail;
        scanBookmarkFile(
            path, msg::kParsingOperaFile, collector, [&](std::string_view piece, bool atEnd) {
                if (!charset) {
                    charset = declaredDecoder(operaDeclaredCharset(piece));
                    trail.emplace(*charset ? &**charset : nullptr);
                }
                return *charset ? offerEntriesIn(**charset, piece, atEnd, *trail, collector)
                                : offerEntries(piece, atEnd, *trail, collector);
            });
    }
    subDebugTimed(LOG_END, msg::kOperaFileParsed);
}

void visitOpera(const SearchSettings& settings, CandidateCollector& collector) {
    if (settings.DoOpera == OPT_YES) {
        readAsStoreAt(settings.Profiles.get(), settings.OperaMain, collector,
                      [&] { readOperaFile(settings.OperaMain, collector); });
    }
    if (settings.DoOperaEx == OPT_YES) {
        readAsStoreAt(settings.Profiles.get(), settings.OperaAlt, collector,
                      [&] { readOperaFile(settings.OperaAlt, collector); });
    }
}

}  // namespace wendrel
