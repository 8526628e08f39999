#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "bookmarks/bookmark_list.h"

namespace wendrel {

// The addresses of shortcut files a search already holds, told by the file's full path, for its
// Bookmarks found by name: given while the files are as they were when read, so that a list
// takes them as if the files had been read now.
class AddressesAtHand {
  public:
    virtual ~AddressesAtHand() = default;

    // Gives each Bookmark at the places named the address held for its file, and leaves in
    // places those it could give none, in their order.
    virtual void fill(BookmarkList& list, std::vector<size_t>& places) const = 0;
    // Keeps the addresses the Bookmarks at the places named were just given from their files.
    virtual void keep(const BookmarkList& list, std::span<const size_t> places) const = 0;
};

}  // namespace wendrel
