#pragma once

#include <string>

#include "bookmarks/bookmark.h"

namespace wendrel {

// The result list's tooltip for a selected Bookmark: a shortcut file's full path as a person
// reads a path on this system, or "Bookmark - " and the title when the name is its own display
// name; for a browser store's bookmark, or a title in a folder, then a line each for the
// browser and profile ("Firefox · Work"), the folder path and the address.
std::u16string fnResultTooltip(const Bookmark& bookmark);

}  // namespace wendrel
