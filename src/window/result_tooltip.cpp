/*
 * A name that differs from its display name is shown as a path, any other as a titled bookmark.
 */
#include "window/result_tooltip.h"

#include "bookmarks/display_name.h"
#include "platform/native_path.h"

namespace wendrel {

std::u16string fnResultTooltip(const Bookmark& bookmark) {
    if (displayNameView(bookmark.Name) != bookmark.Name) {
        return platform::shownPath(bookmark.Name);
    }
    return u"Bookmark - " + bookmark.Name;
}

}  // namespace wendrel
