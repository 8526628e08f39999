#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"

namespace wendrel {

// Finds, for each address, the ICON attribute ("data:…") of the first link of a Netscape file
// whose address, decoded as the reader decodes it, is that one, from the file's bytes fed in
// pieces: a separate sweep for the rows a list shows, so the search's scan keeps no icons, and
// a large file is never held whole.
class NetscapeIconFinder {
  public:
    explicit NetscapeIconFinder(const std::vector<std::u16string>& addresses);

    // Takes the next piece, which begins with what the last one left: gives how many of its
    // bytes are used, the rest (a link the piece ends inside) to come again before the next.
    // A link longer than kLongestLink is passed over.
    size_t take(std::string_view piece, bool atEnd);
    bool allFound() const { return m_left == 0; }
    // True once a link with an ICON attribute has been seen, whichever its address.
    bool sawIcons() const { return m_sawIcons; }
    // For each address, its attribute; empty where none was found.
    const std::vector<std::string>& icons() const { return m_icons; }

    static constexpr size_t kLongestLink = size_t{4} << 20;

  private:
    void takeIcon(std::string_view rawAddress, std::string_view icon);

    std::vector<std::u16string> m_addresses;
    std::vector<std::string> m_icons;
    size_t m_left = 0;
    bool m_started = false;
    bool m_sawIcons = false;
    std::optional<platform::CharsetDecoder> m_charset;
};

// The same over a whole file's bytes.
std::vector<std::string> netscapeIconAttributes(std::string_view bytes,
                                                const std::vector<std::u16string>& addresses);

}  // namespace wendrel
