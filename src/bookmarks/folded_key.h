#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_list.h"

namespace wendrel {

// Appends the key that ordering and de-duplication compare, the display form of a name or an
// address folded to lower case, to the bytes in a form whose plain byte order is the code unit
// order of the keys; a unit of plain ASCII takes one byte.
void appendOrderedKeyBytes(const FieldText& field, std::string& bytes);

// Plain byte order of two such keys, as std::string_view's own (negative, zero or positive), a
// word at a time: the keys are short, and in a large collection many share their first words.
int compareOrderedKeys(std::string_view a, std::string_view b);

// The ordered keys of a list of fields, in a few buffers: one for each range of fields whose
// keys were written on a thread of their own. The sort reorders the keys' places and never
// their bytes. A key longer than kKeptBytes keeps only its beginning and is marked cut: keys
// that agree that far are told apart from their fields, so a list of very long titles does not
// hold each title a second time.
class OrderedKeyList {
  public:
    static constexpr size_t kKeptBytes = 256;

    // Empties the list, keeping its buffers for the next keys.
    void clear();
    void append(const FieldText& field);
    // Empties the list and appends the keys of count fields, field(0), field(1), ..., in
    // ranges on several threads when there are many.
    void assign(size_t count, const std::function<FieldText(size_t)>& field);

    size_t size() const { return m_spans.size(); }
    std::string_view operator[](size_t i) const {
        const Span& span = m_spans[i];
        return std::string_view(m_buffers[span.buffer]).substr(span.offset, span.length);
    }
    // True when key i holds only the first kKeptBytes of the field's key.
    bool isCut(size_t i) const { return m_spans[i].cut; }
    // Puts the keys at first, first + 1, ... in the order given by their present places, in
    // ranges on several threads when there are many.
    void reorder(size_t first, const std::vector<size_t>& places);

  private:
    struct Span {
        size_t offset;
        uint32_t length;
        uint16_t buffer;
        bool cut;
    };
    static Span appendTo(std::string& bytes, uint16_t buffer, const FieldText& field);

    std::vector<std::string> m_buffers;  // kept, emptied, between fillings
    size_t m_buffersInUse = 0;
    std::vector<Span> m_spans;
    std::vector<Span> m_reordered;  // kept between reorders
};

// How two kept keys compare as the whole keys would: the kept bytes decide where they differ,
// a cut key comes after the whole key it begins with, and two cut keys that agree are compared
// whole through wholeOrder(), which gives their order as compareOrderedKeys() would.
template <typename WholeOrder>
int compareKeptKeys(std::string_view a, bool cutA, std::string_view b, bool cutB,
                    WholeOrder&& wholeOrder) {
    const int kept = compareOrderedKeys(a, b);
    if (kept != 0 || cutA == cutB) {
        return kept != 0 || !cutA ? kept : wholeOrder();
    }
    return cutA ? 1 : -1;
}

}  // namespace wendrel
