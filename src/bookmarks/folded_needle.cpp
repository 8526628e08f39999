#include "bookmarks/folded_needle.h"

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/lower_case.h"

namespace wendrel {

using platform::asciiLower;

namespace {

// An ASCII field folds one unit at a time, so it is searched in place without a folded copy.
template <typename Char>
bool asciiFieldContains(std::basic_string_view<Char> field, std::u16string_view text) {
    if (text.size() > field.size()) {
        return false;
    }
    const size_t lastStart = field.size() - text.size();
    for (size_t start = 0; start <= lastStart; ++start) {
        size_t k = 0;
        while (k < text.size() && asciiLower(field[start + k]) == text[k]) {
            ++k;
        }
        if (k == text.size()) {
            return true;
        }
    }
    return false;
}

// How far the search may move on when the byte under the text's last place is this one.
std::array<uint32_t, 256> horspoolSkips(std::u16string_view text) {
    std::array<uint32_t, 256> skips;
    skips.fill(static_cast<uint32_t>(text.size()));
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        skips[text[i] & 0xFF] = static_cast<uint32_t>(text.size() - 1 - i);
    }
    return skips;
}

}  // namespace

FoldedNeedle::FoldedNeedle(std::u16string folded)
    : m_text(std::move(folded)),
      m_isAscii(platform::isAscii(std::u16string_view(m_text))),
      m_hasWideFoldedLetter(m_text.find_first_of(u"ik") != std::u16string::npos),
      m_skips(horspoolSkips(m_text)) {}

bool FoldedNeedle::foundIn(std::u16string_view field) const {
    if (field.empty()) {
        return false;
    }
    if (platform::isAscii(field)) {
        return asciiFieldContains(field, m_text);
    }
    return platform::toLower(field).find(m_text) != std::u16string::npos;
}

bool FoldedNeedle::foundInEncoded(std::string_view field) const {
    if (field.empty()) {
        return false;
    }
    // Of all characters beyond ASCII only U+0130 and U+212A fold onto ASCII letters, "i" and
    // "k": for a plain ASCII text without them, no other byte can take part in a match, so
    // even a field with such bytes is searched as it stands.
    if (m_isAscii && (!m_hasWideFoldedLetter || platform::isAscii(field))) {
        return bytesHoldAscii(field);
    }
    if (platform::isAscii(field)) {
        return asciiFieldContains(field, m_text);
    }
    return foundIn(platform::fromCodePage(field));
}

bool FoldedNeedle::foundIn(const FieldText& field) const {
    // A list holds as bytes only fields of plain ASCII, which any code page reads alike.
    return field.isAscii() ? foundInEncoded(field.ascii()) : foundIn(field.wide());
}

// Every bookmark of a large file passes through here, so the text's bytes are looked for with
// skips (Horspool), comparing case-folded bytes.
bool FoldedNeedle::bytesHoldAscii(std::string_view field) const {
    const size_t length = m_text.size();
    if (length == 0 || length > field.size()) {
        return length == 0;
    }
    const char16_t lastUnit = m_text[length - 1];
    for (size_t start = 0; start + length <= field.size();) {
        const char16_t last = asciiLower(field[start + length - 1]);
        if (last == lastUnit) {
            size_t k = 0;
            while (k + 1 < length && asciiLower(field[start + k]) == m_text[k]) {
                ++k;
            }
            if (k + 1 == length) {
                return true;
            }
        }
        start += m_skips[last];
    }
    return false;
}

}  // namespace wendrel
