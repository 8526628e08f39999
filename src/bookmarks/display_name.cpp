/*
 * Narrows a view to the last part of a path, so that only fnDisplayName() makes a copy:
 * "Links\News.url" gives "News".
 */
#include "bookmarks/display_name.h"

namespace wendrel {

std::u16string_view displayNameView(std::u16string_view text) {
    const std::u16string_view::size_type lastBackslash = text.rfind(u'\\');
    if (lastBackslash != std::u16string_view::npos) {
        text.remove_prefix(lastBackslash + 1);
    }
    // A text of just ".url" becomes empty.
    if (text.ends_with(u".url")) {
        text.remove_suffix(4);
    }
    return text;
}

std::u16string fnDisplayName(std::u16string_view text) {
    return std::u16string(displayNameView(text));
}

}  // namespace wendrel
