#pragma once

#include <string>

#include "bookmarks/bookmark.h"

namespace wendrel {

// The tooltip for a selected Bookmark: a shortcut's full path, or "Bookmark - " and the title;
// then for a store's bookmark or a foldered title its browser and profile, folders and address.
std::u16string fnResultTooltip(const Bookmark& bookmark);

}  // namespace wendrel
