#include "platform/charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <new>
#include <string>

namespace wendrel::platform {

struct CharsetDecoder::State {
    UConverter* converter = nullptr;
    bool utf8 = false;
    ~State() {
        if (converter != nullptr) {
            ucnv_close(converter);
        }
    }
};

namespace {

// ICU's charsets beyond the ASCII family (UTF-16, UTF-32, UTF-7, the EBCDIC pages, ISO-2022's
// shifting ones) spell "<", ">", "\"" and line ends otherwise than ASCII does.
bool keepsAscii(UConverter* converter) {
    if (ucnv_getMinCharSize(converter) != 1) {
        return false;
    }
    switch (ucnv_getType(converter)) {
        case UCNV_SBCS:
        case UCNV_DBCS:
        case UCNV_MBCS:
        case UCNV_LATIN_1:
        case UCNV_UTF8:
        case UCNV_US_ASCII:
        case UCNV_CESU8:
            break;
        default:
            return false;
    }
    // An EBCDIC page is a single-byte charset too: it must give ASCII's own letters.
    constexpr char kAscii[] = "<DT><A HREF=\"#URL NAME= \r\n>";
    UErrorCode status = U_ZERO_ERROR;
    UChar decoded[sizeof kAscii] = {};
    const int32_t length =
        ucnv_toUChars(converter, decoded, sizeof kAscii, kAscii, sizeof kAscii - 1, &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || length != static_cast<int32_t>(sizeof kAscii - 1)) {
        return false;
    }
    for (int32_t i = 0; i < length; ++i) {
        if (decoded[i] != static_cast<unsigned char>(kAscii[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<CharsetDecoder> CharsetDecoder::named(std::string_view name) {
    const std::string terminated(name);
    if (terminated.empty() || terminated.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto state = std::make_unique<State>();
    state->converter = ucnv_open(terminated.c_str(), &status);
    if (U_FAILURE(status) || state->converter == nullptr || !keepsAscii(state->converter)) {
        return std::nullopt;
    }
    state->utf8 = ucnv_getType(state->converter) == UCNV_UTF8;
    // A byte the charset does not define becomes U+FFFD, as a bad UTF-8 sequence does.
    ucnv_setToUCallBack(state->converter, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                        &status);
    return CharsetDecoder(std::move(state));
}

CharsetDecoder::CharsetDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CharsetDecoder::CharsetDecoder(CharsetDecoder&&) noexcept = default;
CharsetDecoder& CharsetDecoder::operator=(CharsetDecoder&&) noexcept = default;
CharsetDecoder::~CharsetDecoder() = default;

// The system code page here is UTF-8.
bool CharsetDecoder::isSystemCodePage() const {
    return m_state->utf8;
}

std::u16string CharsetDecoder::decode(std::string_view bytes) const {
    std::u16string text;
    if (bytes.empty()) {
        return text;
    }
    // No charset gives more code units than bytes, but a substitution may stand for one byte.
    text.resize(bytes.size() * 2 + 2);
    ucnv_reset(m_state->converter);
    UChar* target = text.data();
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_state->converter, &target, text.data() + text.size(), &source,
                   bytes.data() + bytes.size(), nullptr, true, &status);
    if (U_FAILURE(status)) {
        throw std::bad_alloc();
    }
    text.resize(static_cast<size_t>(target - text.data()));
    return text;
}

}  // namespace wendrel::platform
