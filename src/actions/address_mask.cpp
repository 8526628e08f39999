#include "actions/address_mask.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/ascii.h"

namespace wendrel {

namespace {

constexpr std::u16string_view kMask = u"***";

// Browsers read an address as the URL standard does: blanks and control characters in front
// are dropped, tabs and line breaks anywhere are left out, and a web address may spell the
// slashes after its scheme as backslashes, or leave them out.
bool isLeadingJunk(char16_t c) {
    return c <= u' ';
}

bool isLeftOut(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

bool isSlash(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeChar(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The schemes whose addresses always have an authority, however their slashes are spelled.
bool isWebScheme(std::u16string_view scheme) {
    static constexpr std::array<std::u16string_view, 6> kWeb = {u"http", u"https", u"ftp",
                                                                u"ws",   u"wss",   u"file"};
    for (const std::u16string_view web : kWeb) {
        if (web.size() == scheme.size() &&
            std::equal(web.begin(), web.end(), scheme.begin(),
                       [](char16_t a, char16_t b) { return a == platform::asciiLower(b); })) {
            return true;
        }
    }
    return false;
}

// The address as a browser reads it: each character kept, with its position in the address.
struct ReadAddress {
    std::u16string text;
    std::vector<size_t> positions;
};

ReadAddress readAsBrowser(std::u16string_view address) {
    size_t start = 0;
    while (start < address.size() && isLeadingJunk(address[start])) {
        ++start;
    }
    ReadAddress read;
    for (size_t i = start; i < address.size(); ++i) {
        if (!isLeftOut(address[i])) {
            read.text.push_back(address[i]);
            read.positions.push_back(i);
        }
    }
    return read;
}

// Where the authority begins in the text as read: after the scheme, its ":" and the slashes.
std::optional<size_t> authorityStart(std::u16string_view text) {
    const size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos || colon == 0 || !isAsciiLetter(text[0])) {
        return std::nullopt;
    }
    const std::u16string_view scheme = text.substr(0, colon);
    for (const char16_t c : scheme) {
        if (!isSchemeChar(c)) {
            return std::nullopt;
        }
    }
    size_t start = colon + 1;
    while (start < text.size() && isSlash(text[start])) {
        ++start;
    }
    if (!isWebScheme(scheme) && start - (colon + 1) < 2) {
        return std::nullopt;
    }
    return start;
}

}  // namespace

std::u16string addressForLog(std::u16string_view address) {
    const ReadAddress read = readAsBrowser(address);
    const std::u16string_view text = read.text;
    const std::optional<size_t> start = authorityStart(text);
    if (!start) {
        return std::u16string(address);
    }
    const size_t end = std::min(text.find_first_of(u"/\\?#", *start), text.size());
    const std::u16string_view authority = text.substr(*start, end - *start);
    const size_t at = authority.rfind(u'@');
    if (at == std::u16string_view::npos || at == 0) {
        return std::u16string(address);
    }
    // The password when there is one; else the user name, which then is the secret (a token).
    const size_t colon = authority.substr(0, at).find(u':');
    size_t secretStart = *start;
    size_t secretEnd = *start + at;
    if (colon != std::u16string_view::npos && colon + 1 < at) {
        secretStart += colon + 1;
    } else if (colon != std::u16string_view::npos) {
        secretEnd = *start + colon;
    }
    if (secretStart == secretEnd) {
        return std::u16string(address);
    }
    std::u16string masked(address.substr(0, read.positions[secretStart]));
    masked.append(kMask);
    masked.append(address.substr(read.positions[secretEnd]));
    return masked;
}

}  // namespace wendrel
