#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendrel {

// Makes key the key that ordering and de-duplication compare: the display form of a name or an
// address folded to lower case. The key's own buffer is reused.
void assignFoldedDisplayKey(std::u16string_view field, std::u16string& key);

// True when the field's key is the given key, worked out without building the field's key
// where the field is plain ASCII.
bool hasFoldedDisplayKey(std::u16string_view field, std::u16string_view key);

// Appends the field's key to the bytes in a form whose plain byte order is the code unit order
// of the keys; a unit of plain ASCII takes one byte.
void appendOrderedKeyBytes(std::u16string_view field, std::string& bytes);

// Plain byte order of two such keys, as std::string_view's own, a word at a time: the keys are
// short, and in a large collection many share their first words.
bool orderedKeyLess(std::string_view a, std::string_view b);

// The ordered keys of a list of fields, all in one buffer. Sorting exchanges the keys' places
// and never their bytes.
class OrderedKeyList {
  public:
    void reserve(size_t count, size_t bytesPerKey);
    // Empties the list, keeping its buffers for the next keys.
    void clear();
    void append(std::u16string_view field);

    size_t size() const { return m_spans.size(); }
    std::string_view operator[](size_t i) const {
        return std::string_view(m_bytes).substr(m_spans[i].offset, m_spans[i].length);
    }
    void swap(size_t a, size_t b) { std::swap(m_spans[a], m_spans[b]); }
    // Puts the keys at first, first + 1, ... in the order given by their present places.
    void reorder(size_t first, const std::vector<size_t>& places);

  private:
    struct Span {
        size_t offset;
        size_t length;
    };
    std::string m_bytes;
    std::vector<Span> m_spans;
    std::vector<Span> m_reordered;  // kept between reorders
};

}  // namespace wendrel
