#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// Makes key the key that ordering and de-duplication compare: the display form of a name or an
// address folded to lower case. The key's own buffer is reused.
void assignFoldedDisplayKey(std::u16string_view field, std::u16string& key);

// True when the field's key is the given key, worked out without building the field's key
// where the field is plain ASCII.
bool hasFoldedDisplayKey(std::u16string_view field, std::u16string_view key);

// Appends the field's key to the bytes with every code unit big-endian, so that plain byte
// order (memcmp) is the code unit order of the keys.
void appendOrderedKeyBytes(std::u16string_view field, std::string& bytes);

}  // namespace wendrel
