#include "sources/opera_reader.h"

#include <algorithm>
#include <optional>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/code_page.h"
#include "search/file_reading.h"
#include "search/step_guard.h"
#include "settings/settings_variables.h"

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
template <typename Char, typename Emit>
void scanEntries(std::basic_string_view<Char> text, Emit&& emit) {
    const auto keys = keysFor(Char{});
    size_t searchFrom = 0;
    std::optional<size_t> previousAddressStart;
    while (true) {
        const size_t u = text.find(keys.entry, searchFrom);
        if (u == std::basic_string_view<Char>::npos) {
            return;
        }
        EntrySpan span{};
        span.nameStart = afterKeyOrEnd(text, keys.name, u + 1);
        span.nameEnd = lineEndOrEnd(text, span.nameStart);
        span.addressStart = afterKeyOrEnd(text, keys.address, span.nameEnd);
        // Each entry's address starts beyond the one before, so the scan can only move forward.
        if (previousAddressStart && span.addressStart <= *previousAddressStart) {
            return;
        }
        span.addressEnd = lineEndOrEnd(text, span.addressStart);
        // The search for the next entry begins after the line end of this address.
        searchFrom = span.addressEnd + 1;
        previousAddressStart = span.addressStart;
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
    scanEntries(text, [&](const EntrySpan& span) {
        const std::u16string_view address = field(text, span.addressStart, span.addressEnd);
        const std::u16string_view name = field(text, span.nameStart, span.nameEnd);
        visitor(name, address);
    });
}

void scanOperaBytes(std::string_view bytes, const OperaEntryVisitor& visitor) {
    scanEntries(bytes, [&](const EntrySpan& span) {
        const std::u16string address =
            platform::fromCodePage(field(bytes, span.addressStart, span.addressEnd));
        const std::u16string name =
            platform::fromCodePage(field(bytes, span.nameStart, span.nameEnd));
        visitor(name, address);
    });
}

namespace {

// The match test runs on the bytes, so only the entries that match are decoded.
void offerEntry(std::string_view bytes, const EntrySpan& span, CandidateCollector& collector) {
    const std::string_view address = field(bytes, span.addressStart, span.addressEnd);
    const std::string_view name = field(bytes, span.nameStart, span.nameEnd);
    if (collector.matchesEncoded(name, address)) {
        collector.add(platform::fromCodePage(name), platform::fromCodePage(address));
    }
}

}  // namespace

void readOperaFile(std::u16string_view path, CandidateCollector& collector) {
    guardStep([&] { subDebug(LOG_INFO, std::u16string(msg::kReadingOperaFile) += path); });
    std::optional<platform::FileBytes> bytes;
    guardStep([&] { bytes = readWholeFileBytes(path); });
    if (bytes) {
        subDebugTimed(LOG_BEGIN, msg::kParsingOperaFile);
        const std::string_view text = bytes->view();
        guardStep([&] {
            scanEntries(text, [&](const EntrySpan& span) { offerEntry(text, span, collector); });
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
