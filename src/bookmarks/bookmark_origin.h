#pragma once

#include <string>

#include "bookmarks/bookmark.h"

namespace wendrel {

// Where a browser store's bookmark came from as a person reads it: the browser and the profile
// with " · " between ("Firefox · Work"); empty for a bookmark of no store.
std::u16string originText(const Bookmark& bookmark);

// The same, then " · " and the folder path when it has one, on one line: what the desktop's
// searches show below a result.
std::u16string originLine(const Bookmark& bookmark);

}  // namespace wendrel
