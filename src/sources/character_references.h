#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// The text with its HTML character references decoded: the named ones of HTML 4 and "&apos;",
// and the numeric ones in decimal ("&#38;") or hexadecimal ("&#x26;"), each ended by ";", those
// from 128 to 159 read as Windows-1252 as browsers read them ("&#150;" an en dash). A
// reference that names no character, lacks its ";", or stands for 0, a surrogate or a number
// beyond U+10FFFF stays as written.
std::u16string decodeCharacterReferences(std::u16string_view text);

// The field with its references decoded, in storage when any is there; the field itself, at
// no cost, when it holds no "&".
std::u16string_view withCharacterReferencesDecoded(std::u16string_view field,
                                                   std::u16string& storage);

}  // namespace wendrel
