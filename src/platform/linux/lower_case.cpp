/*
 * Lower-cases UTF-16 text one code point at a time, with a short path for ASCII and ICU's simple,
 * locale-free mapping for the rest.
 */
#include "platform/lower_case.h"

#include "platform/ascii.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace wendrel::platform {

std::u16string toLower(std::u16string_view text) {
    std::u16string lower;
    lower.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char16_t unit = text[i];
        if (isAsciiUnit(unit)) {
            lower.push_back(asciiLower(unit));
            ++i;
            continue;
        }
        UChar32 c = 0;
        // Moves i past one unit or a whole surrogate pair; an unpaired surrogate comes out as
        // itself.
        U16_NEXT(text.data(), i, text.size(), c);
        const UChar32 folded = u_tolower(c);
        if (U_IS_BMP(folded)) {
            lower.push_back(static_cast<char16_t>(folded));
        } else {
            lower.push_back(U16_LEAD(folded));
            lower.push_back(U16_TRAIL(folded));
        }
    }
    return lower;
}

}  // namespace wendrel::platform
