/*
 * Decides whether a text starts like an address, judging only what stands before its first colon.
 */
#include "platform/address_scheme.h"

namespace wendrel::platform {

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

bool beginsWithScheme(std::u16string_view text) {
    const size_t colon = text.find(u':');
    // The colon tests come first, so text[0] is read only when it exists.
    if (colon == std::u16string_view::npos || colon < 2 || !isAsciiLetter(text[0])) {
        return false;
    }
    for (const char16_t c : text.substr(0, colon)) {
        if (!isAsciiLetter(c) && c != u'+' && c != u'-' && c != u'.') {
            return false;
        }
    }
    return true;
}

}  // namespace wendrel::platform
