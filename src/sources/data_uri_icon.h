#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "sources/icon_lookup.h"

namespace wendrel {

// The icon a "data:" address holds, as a Netscape file's ICON attribute gives it: base64 or
// percent-encoded bytes of a PNG, ICO or SVG (told by the bytes, not the media type it names).
// An empty optional for another address, bad base64, bytes of no such kind, or bytes beyond
// maxBytes, which is checked before anything is decoded.
std::optional<PageIcon> iconOfDataUri(std::string_view uri, size_t maxBytes);

}  // namespace wendrel
