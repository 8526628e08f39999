#include "sources/firefox_url_hash.h"

#include <algorithm>
#include <array>

namespace wendrel {

namespace {

constexpr size_t kMostBytesHashed = 1500;
constexpr size_t kSchemeLookahead = 50;
constexpr uint32_t kGoldenRatio = 0x9E3779B9U;

// Mozilla's string hash: each byte, unsigned, mixed in by a rotation and the golden ratio.
uint32_t mozillaHash(std::string_view bytes) {
    uint32_t hash = 0;
    for (const char c : bytes) {
        const uint32_t rotated = (hash << 5) | (hash >> 27);
        hash = kGoldenRatio * (rotated ^ static_cast<unsigned char>(c));
    }
    return hash;
}

}  // namespace

int64_t firefoxUrlHash(std::string_view address) {
    const uint64_t hash = mozillaHash(address.substr(0, kMostBytesHashed));
    const size_t colon = address.substr(0, kSchemeLookahead).find(':');
    if (colon == std::string_view::npos) {
        return static_cast<int64_t>(hash);
    }
    const uint64_t scheme = mozillaHash(address.substr(0, colon)) & 0xFFFF;
    return static_cast<int64_t>((scheme << 32) + hash);
}

std::string_view firefoxFixedUrl(std::string_view address) {
    constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "ftp://"};
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                     [&](std::string_view s) { return address.starts_with(s); });
    if (scheme != kSchemes.end()) {
        address.remove_prefix(scheme->size());
    }
    if (address.starts_with("www.")) {
        address.remove_prefix(4);
    }
    return address;
}

}  // namespace wendrel
