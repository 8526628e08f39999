/*
 * Turns a field's display text into a lower-cased key, either as UTF-16 for equality tests or as
 * bytes for ordering. Both forms choose the folding alike: ASCII text goes unit by unit through
 * asciiLower, other text as a whole through platform::toLower. OrderedKeyList packs the byte keys
 * end to end in one buffer, with a span to find each.
 */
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
    // The sizes are compared first because std::equal reads as many units from key as display
    // holds.
    return display.size() == key.size() &&
           std::equal(display.begin(), display.end(), key.begin(),
                      [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

namespace {

// With fold, 'A' (0x0041) becomes the bytes 00 61. High byte first keeps 0x0061 before 0x0100; low
// byte first would reverse them.
void appendBigEndian(std::u16string_view units, bool fold, std::string& bytes) {
    const size_t start = bytes.size();
    bytes.resize(start + 2 * units.size());
    // Taken after the resize, which may move the buffer.
    char* out = bytes.data() + start;
    for (const char16_t unit : units) {
        const char16_t folded = fold ? asciiLower(unit) : unit;
        *out++ = static_cast<char>(folded >> 8);
        *out++ = static_cast<char>(folded & 0xFF);
    }
}

}  // namespace

void appendOrderedKeyBytes(std::u16string_view field, std::string& bytes) {
    const std::u16string_view display = displayNameView(field);
    if (isAscii(display)) {
        appendBigEndian(display, true, bytes);
    } else {
        appendBigEndian(platform::toLower(display), false, bytes);
    }
}

void OrderedKeyList::reserve(size_t count, size_t bytesPerKey) {
    m_spans.reserve(count);
    m_bytes.reserve(count * bytesPerKey);
}

void OrderedKeyList::append(std::u16string_view field) {
    // An offset stays valid when later appends reallocate m_bytes; a pointer would not.
    const size_t offset = m_bytes.size();
    appendOrderedKeyBytes(field, m_bytes);
    m_spans.push_back({offset, m_bytes.size() - offset});
}

}  // namespace wendrel
