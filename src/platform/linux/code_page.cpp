#include "platform/code_page.h"

#include "platform/ascii.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <new>

namespace wendrel::platform {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;
// ICU counts in 32-bit lengths, so a huge text is converted in slices of at most this size.
constexpr size_t kSliceBytes = size_t{1} << 30;

// A slice must not end inside a character, or its bytes would decode as two bad sequences.
size_t sliceLength(std::string_view rest) {
    size_t length = std::min(rest.size(), kSliceBytes);
    for (int backOff = 0; backOff < 3 && length < rest.size() && U8_IS_TRAIL(rest[length]);
         ++backOff) {
        --length;
    }
    return length;
}

}  // namespace

// The system code page here is UTF-8 itself.
std::u16string fromCodePage(std::string_view bytes) {
    return fromUtf8(bytes);
}

std::u16string fromUtf8(std::string_view bytes) {
    if (isAscii(bytes)) {
        return std::u16string(bytes.begin(), bytes.end());
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes code units, so the byte count is room enough.
    std::u16string text(bytes.size(), u'\0');
    size_t written = 0;
    while (!bytes.empty()) {
        const size_t slice = sliceLength(bytes);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(text.data() + written,
                             static_cast<int32_t>(std::min(text.size() - written, kSliceBytes)),
                             &length, bytes.data(), static_cast<int32_t>(slice), kReplacement,
                             nullptr, &status);
        if (U_FAILURE(status)) {
            throw std::bad_alloc();
        }
        written += static_cast<size_t>(length);
        bytes.remove_prefix(slice);
    }
    text.resize(written);
    return text;
}

// The system code page here is UTF-8 itself.
std::string toUtf8(std::u16string_view text) {
    return toCodePage(text);
}

std::string toCodePage(std::u16string_view text) {
    if (isAscii(text)) {
        return std::string(text.begin(), text.end());
    }
    std::string bytes;
    bytes.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        if (U_IS_SURROGATE(c)) {
            c = kReplacement;
        }
        char encoded[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(encoded, length, c);
        bytes.append(encoded, static_cast<size_t>(length));
    }
    return bytes;
}

}  // namespace wendrel::platform
