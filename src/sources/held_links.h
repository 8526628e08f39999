#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/store_format.h"

namespace wendrel {

// What the bookmarks of one read, and the folder walk's lists, may take in memory.
inline constexpr size_t kMaxHeldBytes = size_t{64} << 20;

// The bookmarks of one read, kept until the read is known to be whole: their texts one after the
// other in one buffer, so keeping them costs no allocation per bookmark.
class HeldLinks {
  public:
    // False when the bookmark would take the held texts past their bound; throws
    // std::bad_alloc when memory runs out.
    bool add(std::string_view title, std::string_view address);

    size_t heldBytes() const { return m_texts.size() + m_ends.size() * sizeof(size_t); }

    // Hands the bookmarks over in their order. A bookmark the visitor cannot take costs only
    // itself, unless memory ran out: then the read cannot be whole, and std::bad_alloc goes on.
    void handTo(const StoreLinkVisitor& visitor) const;

  private:
    std::string m_texts;
    std::vector<size_t> m_ends;  // where each title and each address ends
};

}  // namespace wendrel
