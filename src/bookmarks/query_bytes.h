#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wendrel {

// The bytes that any field holding the query must hold, looked for across a whole piece of a
// bookmark file at once, so that the entries without them need not be taken apart: for a
// plain ASCII query, its longest stretch without "i" or "k" (the only letters that characters
// beyond ASCII fold onto), compared without regard to ASCII letter case.
class QueryBytes {
  public:
    // From the query already folded to lower case.
    explicit QueryBytes(std::u16string_view query);

    // False when the query gives no bytes to look for (it goes beyond ASCII, or holds nothing
    // but "i" and "k"): every entry must then be tested.
    bool usable() const { return !m_sought.empty(); }

    // True when the sought bytes are the whole query: a field of plain ASCII then holds the
    // query exactly where they lie within it.
    bool coversQuery() const { return m_coversQuery; }
    // How many bytes are sought.
    size_t size() const { return m_sought.size(); }

    // Where the sought bytes first begin at or after from, or npos when they do not.
    size_t find(std::string_view bytes, size_t from) const;

  private:
    std::string m_sought;  // in lower case
    bool m_coversQuery = false;
    unsigned char m_firstFold = 0;
    unsigned char m_lastFold = 0;
};

}  // namespace wendrel
