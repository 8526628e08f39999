#include "search/folded_key.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/lower_case.h"
#include "search/display_name.h"

namespace wendrel {

using platform::asciiLower;
using platform::isAscii;

void assignFoldedDisplayKey(std::u16string_view field, std::u16string& key) {
    const std::u16string_view display = displayNameView(field);
    if (!isAscii(display)) {
        key = platform::toLower(display);
        return;
    }
    key.resize(display.size());
    std::transform(display.begin(), display.end(), key.begin(), asciiLower<char16_t>);
}

bool hasFoldedDisplayKey(std::u16string_view field, std::u16string_view key) {
    const std::u16string_view display = displayNameView(field);
    if (!isAscii(display)) {
        return platform::toLower(display) == key;
    }
    return display.size() == key.size() &&
           std::equal(display.begin(), display.end(), key.begin(),
                      [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

void appendOrderedKeyBytes(std::u16string_view field, std::string& bytes) {
    const std::u16string_view display = displayNameView(field);
    const bool ascii = isAscii(display);
    const std::u16string lower = ascii ? std::u16string() : platform::toLower(display);
    for (const char16_t unit : ascii ? display : std::u16string_view(lower)) {
        const char16_t folded = ascii ? asciiLower(unit) : unit;
        bytes.push_back(static_cast<char>(folded >> 8));
        bytes.push_back(static_cast<char>(folded & 0xFF));
    }
}

}  // namespace wendrel
