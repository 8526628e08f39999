#pragma once

#include <optional>
#include <string_view>

namespace wendrel {

// The image formats the browsers keep their icons in, and that the views decode.
enum class IconKind {
    Png,
    Ico,
    Svg,
};

// The kind the bytes look like by their first bytes (PNG's signature, an ICO header that counts
// at least one image, an SVG root element after an optional XML prologue); an empty optional for
// bytes of any other kind. Says nothing of whether the rest of the bytes decode.
std::optional<IconKind> iconKindOf(std::string_view bytes);

}  // namespace wendrel
