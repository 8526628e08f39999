#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bookmarks/bookmark_list.h"

namespace wendrel {

// One text looked for in fields, folded to lower case as the fields are: a field holds it when
// the field, folded, holds it as an unbroken run of units. An empty field holds nothing.
class FoldedNeedle {
  public:
    // From the text already folded to lower case.
    explicit FoldedNeedle(std::u16string folded);

    const std::u16string& text() const { return m_text; }
    bool isAscii() const { return m_isAscii; }
    // True when it holds "i" or "k", the only letters that characters beyond ASCII fold onto.
    bool hasWideFoldedLetter() const { return m_hasWideFoldedLetter; }

    bool foundIn(std::u16string_view field) const;
    // The same test on a field still in the system code page.
    bool foundInEncoded(std::string_view field) const;
    // The same test on a field as a list holds it.
    bool foundIn(const FieldText& field) const;

  private:
    bool bytesHoldAscii(std::string_view field) const;

    std::u16string m_text;
    bool m_isAscii;
    bool m_hasWideFoldedLetter;
    std::array<uint32_t, 256> m_skips;  // for an ASCII text
};

}  // namespace wendrel
