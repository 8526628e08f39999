#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace wendrel::platform {

// Below 0x80 a code unit or byte is an ASCII character in both UTF-8 and UTF-16.
template <typename Char>
constexpr bool isAsciiUnit(Char unit) {
    return static_cast<std::make_unsigned_t<Char>>(unit) < 0x80;
}

// True when every unit of the text is an ASCII character. Bytes are looked at a word at a time:
// every matching field of a large bookmark file passes through here.
template <typename Char>
bool isAscii(std::basic_string_view<Char> text) {
    if constexpr (sizeof(Char) == 1) {
        uint64_t seen = 0;
        size_t i = 0;
        for (; i + sizeof seen <= text.size(); i += sizeof seen) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, sizeof word);
            seen |= word;
        }
        for (; i < text.size(); ++i) {
            seen |= static_cast<unsigned char>(text[i]);
        }
        return (seen & 0x8080808080808080ULL) == 0;
    } else {
        // A block of units at a time, so that the loop runs on vectors, ending at the first
        // block beyond ASCII: a deep Favorites tree's paths are thousands of units long.
        constexpr size_t kBlock = 32;
        using Unit = std::make_unsigned_t<Char>;
        size_t i = 0;
        for (; i + kBlock <= text.size(); i += kBlock) {
            uint32_t seen = 0;
            for (size_t j = 0; j < kBlock; ++j) {
                seen |= static_cast<Unit>(text[i + j]);
            }
            if (seen >= 0x80) {
                return false;
            }
        }
        uint32_t seen = 0;
        for (; i < text.size(); ++i) {
            seen |= static_cast<Unit>(text[i]);
        }
        return seen < 0x80;
    }
}

// One unit with an ASCII capital letter folded to lower case, as a UTF-16 code unit; every
// other unit, bytes of a longer UTF-8 character included, stays as it is.
template <typename Char>
constexpr char16_t asciiLower(Char unit) {
    const auto value = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(unit));
    return value >= u'A' && value <= u'Z' ? value + (u'a' - u'A') : value;
}

}  // namespace wendrel::platform
