#include "ui/address_mask.h"

namespace wendrel {

namespace {

constexpr std::u16string_view kSchemeEnd = u"://";
constexpr std::u16string_view kMask = u"***";

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeChar(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool isScheme(std::u16string_view text) {
    if (text.empty() || !isAsciiLetter(text.front())) {
        return false;
    }
    for (const char16_t c : text) {
        if (!isSchemeChar(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::u16string addressForLog(std::u16string_view address) {
    const size_t schemeEnd = address.find(kSchemeEnd);
    if (schemeEnd == std::u16string_view::npos || !isScheme(address.substr(0, schemeEnd))) {
        return std::u16string(address);
    }
    const size_t authorityStart = schemeEnd + kSchemeEnd.size();
    size_t authorityEnd = address.find_first_of(u"/?#", authorityStart);
    if (authorityEnd == std::u16string_view::npos) {
        authorityEnd = address.size();
    }
    const std::u16string_view authority =
        address.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind(u'@');
    if (at == std::u16string_view::npos) {
        return std::u16string(address);
    }
    const size_t colon = authority.substr(0, at).find(u':');
    if (colon == std::u16string_view::npos || colon + 1 == at) {
        return std::u16string(address);
    }
    std::u16string masked(address.substr(0, authorityStart + colon + 1));
    masked.append(kMask);
    masked.append(address.substr(authorityStart + at));
    return masked;
}

}  // namespace wendrel
