#include "sources/netscape_icons.h"

#include <algorithm>

#include "platform/code_page.h"
#include "sources/character_references.h"
#include "sources/netscape_reader.h"

namespace wendrel {

namespace {

constexpr std::string_view kLinkMarker = "<DT><A HREF=";
constexpr std::string_view kIconAttribute = " ICON=\"";

// The icon attribute's value within the link's tag (from its address's end to its ">").
std::string_view iconIn(std::string_view tag) {
    const size_t at = tag.find(kIconAttribute);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = tag.substr(at + kIconAttribute.size());
    return rest.substr(0, rest.find('"'));
}

std::u16string decodedAddress(std::string_view bytes, const platform::CharsetDecoder* charset) {
    std::u16string address =
        charset != nullptr ? charset->decode(bytes) : platform::fromCodePage(bytes);
    return address.find(u'&') == std::u16string::npos ? address
                                                      : decodeCharacterReferences(address);
}

}  // namespace

NetscapeIconFinder::NetscapeIconFinder(const std::vector<std::u16string>& addresses)
    : m_addresses(addresses), m_icons(addresses.size()), m_left(addresses.size()) {}

size_t NetscapeIconFinder::take(std::string_view piece, bool atEnd) {
    if (!m_started) {
        // The charset is the one declared before the first link: held until that is in.
        constexpr size_t kDeclaredWithin = 4096;
        if (!atEnd && piece.size() < kDeclaredWithin &&
            piece.find(kLinkMarker) == std::string_view::npos) {
            return 0;
        }
        m_started = true;
        m_charset = platform::CharsetDecoder::named(
            netscapeDeclaredCharset(piece.substr(0, kDeclaredWithin)));
    }
    // Most of a file without icons holds no attribute at all: such a piece costs one search, and
    // only its last link, which the next piece may finish, is kept.
    if (piece.find(kIconAttribute.substr(1)) == std::string_view::npos) {
        const size_t lastLink = atEnd ? std::string_view::npos : piece.rfind(kLinkMarker);
        if (lastLink != std::string_view::npos && piece.size() - lastLink <= kLongestLink) {
            return lastLink;
        }
        return atEnd ? piece.size() : piece.size() - std::min(piece.size(), kLinkMarker.size() - 1);
    }
    size_t from = 0;
    while (!allFound()) {
        const size_t marker = piece.find(kLinkMarker, from);
        if (marker == std::string_view::npos) {
            // A marker may begin among the last bytes, cut by the piece's end.
            return atEnd ? piece.size()
                         : std::max(from,
                                    piece.size() - std::min(piece.size(), kLinkMarker.size() - 1));
        }
        const size_t addressStart = marker + kLinkMarker.size() + 1;
        const size_t addressEnd = piece.find('"', std::min(addressStart, piece.size()));
        // A tag runs to its ">"; one that a "<" cuts is no link to take.
        const size_t tagEnd = addressEnd == std::string_view::npos
                                  ? addressEnd
                                  : piece.find_first_of("<>", addressEnd + 1);
        if (tagEnd == std::string_view::npos) {
            if (atEnd || piece.size() - marker > kLongestLink) {
                from = marker + 1;
                continue;
            }
            return marker;
        }
        from = tagEnd;
        if (piece[tagEnd] == '<' || tagEnd - marker > kLongestLink) {
            continue;
        }
        const std::string_view icon = iconIn(piece.substr(addressEnd, tagEnd - addressEnd));
        if (icon.empty()) {
            continue;
        }
        m_sawIcons = true;
        takeIcon(piece.substr(addressStart, addressEnd - addressStart), icon);
    }
    return piece.size();
}

// An address of plain ASCII without a reference is its own text, compared without decoding:
// a file whose every link has an icon costs no decoding of every address.
void NetscapeIconFinder::takeIcon(std::string_view rawAddress, std::string_view icon) {
    const bool plain = std::all_of(rawAddress.begin(), rawAddress.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '&';
    });
    const std::u16string decoded =
        plain ? std::u16string() : decodedAddress(rawAddress, m_charset ? &*m_charset : nullptr);
    for (size_t i = 0; i < m_addresses.size(); ++i) {
        const std::u16string& wanted = m_addresses[i];
        const bool same =
            plain ? std::equal(wanted.begin(), wanted.end(), rawAddress.begin(), rawAddress.end(),
                               [](char16_t a, char b) { return a == char16_t(b); })
                  : wanted == decoded;
        if (same && m_icons[i].empty()) {
            m_icons[i] = icon;
            --m_left;
        }
    }
}

std::vector<std::string> netscapeIconAttributes(std::string_view bytes,
                                                const std::vector<std::u16string>& addresses) {
    NetscapeIconFinder finder(addresses);
    finder.take(bytes, true);
    return finder.icons();
}

}  // namespace wendrel
