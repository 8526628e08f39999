#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace wendrel::platform {

// Below 0x80 a code unit or byte is an ASCII character in both UTF-8 and UTF-16.
template <typename Char>
constexpr bool isAsciiUnit(Char unit) {
    return static_cast<std::make_unsigned_t<Char>>(unit) < 0x80;
}

// True when every unit of the text is an ASCII character.
template <typename Char>
bool isAscii(std::basic_string_view<Char> text) {
    return std::all_of(text.begin(), text.end(), isAsciiUnit<Char>);
}

// One unit with an ASCII capital letter folded to lower case, as a UTF-16 code unit; every
// other unit, bytes of a longer UTF-8 character included, stays as it is.
template <typename Char>
constexpr char16_t asciiLower(Char unit) {
    const auto value = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(unit));
    return value >= u'A' && value <= u'Z' ? value + (u'a' - u'A') : value;
}

}  // namespace wendrel::platform
