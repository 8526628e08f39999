#include "sources/opera_reader.h"

#include <algorithm>

#include "bookmarks/piece_scan.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/code_page.h"
#include "settings/settings_variables.h"
#include "sources/bookmark_file_pass.h"
#include "sources/browser_store.h"

namespace wendrel {

namespace {

// Where one entry's fields stand, each up to its line end, a CR before it still included.
struct EntrySpan {
    size_t nameStart;
    size_t nameEnd;
    size_t addressStart;
    size_t addressEnd;
};

struct Keys8 {
    static constexpr std::string_view entry = "#URL";
    static constexpr std::string_view name = "NAME=";
    static constexpr std::string_view address = "URL=";
};

struct Keys16 {
    static constexpr std::u16string_view entry = u"#URL";
    static constexpr std::u16string_view name = u"NAME=";
    static constexpr std::u16string_view address = u"URL=";
};

constexpr Keys8 keysFor(char) {
    return {};
}

constexpr Keys16 keysFor(char16_t) {
    return {};
}

// A missing delimiter stands at the end of the text, so the field it should close runs to the
// end and every later search fails: the scan ends after that entry instead of starting over.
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

// The one scan, written once for the decoded text and for its bytes. Every delimiter is ASCII,
// and in UTF-8 an ASCII byte only ever stands for itself, so both find the same places.
// Over a piece of the text that is not its end, an entry whose keys and line ends the piece
// does not all hold is left for the next piece, which begins at its "#URL": the return value.
template <typename Char, typename Emit>
size_t scanEntries(std::basic_string_view<Char> text, bool atEnd, Emit&& emit) {
    const auto keys = keysFor(Char{});
    size_t searchFrom = 0;
    while (true) {
        const size_t u = text.find(keys.entry, searchFrom);
        if (u == std::basic_string_view<Char>::npos) {
            // An entry's key may still begin among the last bytes, cut by the piece's end.
            return std::max(searchFrom, text.size() - std::min(text.size(), keys.entry.size() - 1));
        }
        EntrySpan span{};
        span.nameStart = afterKeyOrEnd(text, keys.name, u + 1);
        span.nameEnd = lineEndOrEnd(text, span.nameStart);
        span.addressStart = afterKeyOrEnd(text, keys.address, span.nameEnd);
        span.addressEnd = lineEndOrEnd(text, span.addressStart);
        if (span.addressEnd == text.size() && !atEnd) {
            return u;
        }
        // The search for the next entry begins after the line end of this address, so the scan
        // only ever moves forward.
        searchFrom = span.addressEnd + 1;
        // An entry that cannot be taken costs only itself; the scan goes on with the next one.
        guardStep([&] { emit(span); });
    }
}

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
    scanEntries(text, true, [&](const EntrySpan& span) {
        const std::u16string_view address = field(text, span.addressStart, span.addressEnd);
        const std::u16string_view name = field(text, span.nameStart, span.nameEnd);
        visitor(name, address);
    });
}

namespace {

size_t visitEntries(std::string_view piece, bool atEnd, const OperaEntryVisitor& visitor) {
    return scanEntries(piece, atEnd, [&](const EntrySpan& span) {
        const std::u16string address =
            platform::fromCodePage(field(piece, span.addressStart, span.addressEnd));
        const std::u16string name =
            platform::fromCodePage(field(piece, span.nameStart, span.nameEnd));
        visitor(name, address);
    });
}

// The match test runs on the bytes, so only the entries that match are decoded.
void offerEntry(std::string_view bytes, const EntrySpan& span, CandidateCollector& collector) {
    const std::string_view address = field(bytes, span.addressStart, span.addressEnd);
    const std::string_view name = field(bytes, span.nameStart, span.nameEnd);
    if (collector.matchesEncoded(name, address)) {
        collector.add(platform::fromCodePage(name), platform::fromCodePage(address));
    }
}

}  // namespace

void scanOperaBytes(std::string_view bytes, const OperaEntryVisitor& visitor) {
    visitEntries(bytes, true, visitor);
}

void scanOperaBytesInPieces(std::string_view bytes, size_t pieceSize,
                            const OperaEntryVisitor& visitor) {
    scanBytesInPieces(bytes, pieceSize, [&](std::string_view piece, bool atEnd) {
        return visitEntries(piece, atEnd, visitor);
    });
}

void readOperaFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingOperaFile) += path); });
    if (!readBrowserStore(path, StoreSlot::Opera, collector)) {
        scanBookmarkFile(path, msg::kParsingOperaFile, collector,
                         [&](std::string_view piece, bool atEnd) {
                             return scanEntries(piece, atEnd, [&](const EntrySpan& span) {
                                 offerEntry(piece, span, collector);
                             });
                         });
    }
    subDebugTimed(LOG_END, msg::kOperaFileParsed);
}

void visitOpera(CandidateCollector& collector) {
    if (modMain.DoOpera == OPT_YES) {
        readOperaFile(modMain.OperaMain, collector);
    }
    if (modMain.DoOperaEx == OPT_YES) {
        readOperaFile(modMain.OperaAlt, collector);
    }
}

}  // namespace wendrel
