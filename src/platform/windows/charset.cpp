/*
 * Turns bytes of a named charset into UTF-16 with the Windows code page conversions. named()
 * brings the name into the table's spelling, looks it up and gives a decoder only for a code page
 * the system can convert. The decoder carries nothing but that number, in its State, which
 * decode() and isSystemCodePage() read. A moved-from decoder has no State left, so it may only be
 * assigned to or destroyed.
 */
#include "platform/charset.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>

namespace wendrel::platform {

// Must be complete before the destructor and move assignment are defaulted below, since unique_ptr
// deletes it there.
struct CharsetDecoder::State {
    UINT codePage = 0;
};

namespace {

// The charsets' names, as IANA registers them and as browsers and HTML write them, with the
// code page that Windows converts each with; names are compared as written below (lower case,
// without "-", "_" and blanks).
struct NamedCodePage {
    // Has to be spelled as comparedName leaves a name: an entry with a capital, "-", "_" or blank
    // would never match. Other signs stay, like the dot in "ansix3.41968".
    std::string_view name;
    UINT codePage;
};

// clang-format off
constexpr NamedCodePage kCodePages[] = {
    {"utf8", CP_UTF8}, {"unicode11utf8", CP_UTF8}, {"xunicode20utf8", CP_UTF8},
    {"usascii", 20127}, {"ascii", 20127}, {"ansix3.41968", 20127},
    {"iso88591", 28591}, {"latin1", 28591}, {"l1", 28591}, {"isoir100", 28591}, {"cp819", 28591},
    {"iso88592", 28592}, {"latin2", 28592}, {"iso88593", 28593}, {"latin3", 28593},
    {"iso88594", 28594}, {"latin4", 28594}, {"iso88595", 28595}, {"cyrillic", 28595},
    {"iso88596", 28596}, {"arabic", 28596}, {"iso88597", 28597}, {"greek", 28597},
    {"iso88598", 28598}, {"hebrew", 28598}, {"iso88598i", 38598}, {"iso88599", 28599},
    {"latin5", 28599}, {"iso885913", 28603}, {"iso885915", 28605}, {"latin9", 28605},
    {"windows1250", 1250}, {"cp1250", 1250}, {"windows1251", 1251}, {"cp1251", 1251},
    {"windows1252", 1252}, {"cp1252", 1252}, {"windows1253", 1253}, {"cp1253", 1253},
    {"windows1254", 1254}, {"cp1254", 1254}, {"windows1255", 1255}, {"cp1255", 1255},
    {"windows1256", 1256}, {"cp1256", 1256}, {"windows1257", 1257}, {"cp1257", 1257},
    {"windows1258", 1258}, {"cp1258", 1258}, {"windows874", 874}, {"tis620", 874},
    {"ibm437", 437}, {"cp437", 437}, {"ibm850", 850}, {"cp850", 850},
    {"ibm866", 866}, {"cp866", 866}, {"koi8r", 20866}, {"koi8u", 21866},
    {"macintosh", 10000}, {"mac", 10000}, {"xmacroman", 10000},
    {"shiftjis", 932}, {"sjis", 932}, {"windows31j", 932}, {"xsjis", 932}, {"cp932", 932},
    {"eucjp", 20932}, {"gb2312", 936}, {"gbk", 936}, {"cp936", 936}, {"xgbk", 936},
    {"gb18030", 54936}, {"big5", 950}, {"cp950", 950}, {"big5hkscs", 950},
    {"euckr", 949}, {"ksc56011987", 949}, {"cp949", 949}, {"windows949", 949},
};
// clang-format on

std::string comparedName(std::string_view name) {
    // "ISO-8859-1" becomes "iso88591" and "Shift_JIS" becomes "shiftjis". Only ASCII letters are
    // lowered, so the locale has no say.
    std::string compared;
    for (const char c : name) {
        if (c == '-' || c == '_' || c == ' ') {
            continue;
        }
        compared.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return compared;
}

}  // namespace

std::optional<CharsetDecoder> CharsetDecoder::named(std::string_view name) {
    const std::string compared = comparedName(name);
    const auto* found =
        std::find_if(std::begin(kCodePages), std::end(kCodePages),
                     [&](const NamedCodePage& page) { return page.name == compared; });
    // A code page this system has no conversion for counts as unknown.
    if (found == std::end(kCodePages) || !IsValidCodePage(found->codePage)) {
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    state->codePage = found->codePage;
    return CharsetDecoder(std::move(state));
}

CharsetDecoder::CharsetDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CharsetDecoder::CharsetDecoder(CharsetDecoder&&) noexcept = default;
CharsetDecoder& CharsetDecoder::operator=(CharsetDecoder&&) noexcept = default;
CharsetDecoder::~CharsetDecoder() = default;

bool CharsetDecoder::isSystemCodePage() const {
    return m_state->codePage == GetACP();
}

std::u16string CharsetDecoder::decode(std::string_view bytes) const {
    // Empty input skips the loop and gives empty text; MultiByteToWideChar would report a length
    // of zero as an error.
    std::u16string text;
    // The conversion counts in int, so a huge field goes through in slices that end between
    // characters: only a slice's last few bytes are held back to the next.
    while (!bytes.empty()) {
        size_t slice = std::min<size_t>(bytes.size(), size_t{1} << 29);
        // When bytes remain beyond the slice, bytes[slice] is the first one left out. In UTF-8 a
        // byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte: if a three-byte character starts one byte before the cut, one
        // step back leaves it whole for the next slice.
        if (slice < bytes.size()) {
            while (slice > 0 && m_state->codePage == CP_UTF8 &&
                   (static_cast<unsigned char>(bytes[slice]) & 0xC0) == 0x80) {
                --slice;
            }
        }
        const int length = static_cast<int>(slice);
        // This first call only measures. With flags 0, malformed bytes do not make the conversion
        // fail.
        const int needed =
            MultiByteToWideChar(m_state->codePage, 0, bytes.data(), length, nullptr, 0);
        if (needed <= 0) {
            throw std::bad_alloc();
        }
        const size_t at = text.size();
        text.resize(at + static_cast<size_t>(needed));
        // Writes behind the text of earlier slices. The cast works because wchar_t has 16 bits on
        // Windows, and an explicit length means no NUL is added.
        MultiByteToWideChar(m_state->codePage, 0, bytes.data(), length,
                            reinterpret_cast<wchar_t*>(text.data() + at), needed);
        bytes.remove_prefix(slice);
    }
    return text;
}

}  // namespace wendrel::platform
