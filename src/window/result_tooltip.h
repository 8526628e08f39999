#pragma once

#include <string>

#include "bookmarks/bookmark.h"

namespace wendrel {

// The result list's tooltip for a selected Bookmark: a shortcut file's full path as a person
// reads a path on this system, or "Bookmark - " and the title when the name is its own display
// name.
std::u16string fnResultTooltip(const Bookmark& bookmark);

}  // namespace wendrel
