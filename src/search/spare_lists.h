#pragma once

#include <mutex>
#include <optional>

#include "bookmarks/bookmark_list.h"

namespace wendrel {

// Lists that no search needs any more, emptied, kept for the next search to refill: a million
// Bookmarks' records are then written into memory already in use rather than beside it. Safe
// to use from any thread.
class SpareLists {
  public:
    // Lists handed back, emptied, with their buffers; new ones when none are kept.
    SearchLists take();
    // Empties the lists and keeps them for the next take, in place of any kept before.
    void giveBack(SearchLists lists);

  private:
    std::mutex m_mutex;
    std::optional<SearchLists> m_kept;
};

}  // namespace wendrel
