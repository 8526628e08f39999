#include "sources/netscape_icons.h"

#include <optional>
#include <unordered_map>

#include "platform/charset.h"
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

std::vector<std::string_view> netscapeIconAttributes(std::string_view bytes,
                                                     const std::vector<std::u16string>& addresses) {
    std::vector<std::string_view> icons(addresses.size());
    std::unordered_multimap<std::u16string_view, size_t> wanted;
    for (size_t i = 0; i < addresses.size(); ++i) {
        wanted.emplace(addresses[i], i);
    }
    const std::optional<platform::CharsetDecoder> charset =
        platform::CharsetDecoder::named(netscapeDeclaredCharset(bytes.substr(0, 4096)));
    size_t from = 0;
    while (!wanted.empty()) {
        const size_t marker = bytes.find(kLinkMarker, from);
        if (marker == std::string_view::npos) {
            break;
        }
        const size_t addressStart = marker + kLinkMarker.size() + 1;
        const size_t addressEnd = std::min(bytes.find('"', addressStart), bytes.size());
        const size_t tagEnd = std::min(bytes.find('>', addressEnd), bytes.size());
        from = tagEnd;
        if (addressStart > addressEnd) {
            break;
        }
        const std::string_view icon = iconIn(bytes.substr(addressEnd, tagEnd - addressEnd));
        if (icon.empty()) {
            continue;
        }
        const std::u16string address = decodedAddress(
            bytes.substr(addressStart, addressEnd - addressStart), charset ? &*charset : nullptr);
        const auto [first, last] = wanted.equal_range(address);
        for (auto it = first; it != last; ++it) {
            icons[it->second] = icon;
        }
        wanted.erase(first, last);
    }
    return icons;
}

}  // namespace wendrel
