#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/icon_kind.h"
#include "sources/store_read.h"

namespace wendrel {

// How a lookup's read of the icon store ended: Foreign when its tables are not the browser's.
using IconRead = StoreRead;

// Which browser's icon store a profile keeps: Firefox's "favicons.sqlite" or the Chromium
// family's "Favicons".
enum class IconStoreFamily { Firefox, Chromium };

// The bounds of one lookup.
struct IconLimits {
    std::chrono::milliseconds budget{500};   // every try under a busy writer included
    int maxIconBytes = 1 << 20;              // a larger icon is left in the store
    size_t maxTotalBytes = size_t{8} << 20;  // what the icons found may hold together
};

// An icon as the browser stored it.
struct PageIcon {
    IconKind kind = IconKind::Png;
    int64_t width = 0;  // as the store gives it: Firefox gives an SVG 65535
    std::string bytes;
};

struct IconLookup {
    IconRead read = IconRead::CannotOpen;
    // For each address asked, in its order, its icon: none when the read was not Whole.
    std::vector<std::optional<PageIcon>> icons;
};

// The icon store of the profile folder (the program's path text).
std::u16string iconStorePath(std::u16string_view profileFolder, IconStoreFamily family);

// The icons the browser keeps for the pages at the addresses (UTF-8), read from the profile's
// icon store live and bounded (see readInTries), never from the network. For each page the
// size nearest wantedSize (device pixels): the smallest not smaller, else the largest; an icon
// whose bytes are no PNG, ICO or SVG is passed over for the next size, and a page left without
// one of its own takes its site's root icon (its origin's "/favicon.ico"). A store that is
// missing, damaged, foreign, busy beyond the budget or out of bounds gives no icons. Keeps no
// state: lookups may run on several threads at once.
IconLookup lookUpIcons(std::u16string_view profileFolder, IconStoreFamily family,
                       const std::vector<std::string>& addresses, int64_t wantedSize,
                       const IconLimits& limits = {});

}  // namespace wendrel
