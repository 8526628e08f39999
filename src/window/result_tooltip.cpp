#include "window/result_tooltip.h"

#include "bookmarks/bookmark_origin.h"
#include "bookmarks/display_name.h"
#include "platform/native_path.h"

namespace wendrel {

namespace {

std::u16string firstLine(const Bookmark& bookmark) {
    if (displayNameView(bookmark.Name) != bookmark.Name) {
        return platform::shownPath(bookmark.Name);
    }
    return u"Bookmark - " + bookmark.Name;
}

}  // namespace

std::u16string fnResultTooltip(const Bookmark& bookmark) {
    std::u16string tooltip = firstLine(bookmark);
    const std::u16string origin = originText(bookmark);
    // A shortcut's full path already names its folders.
    const bool isShortcut = displayNameView(bookmark.Name) != bookmark.Name;
    const std::u16string folder = isShortcut ? std::u16string() : bookmark.Folder;
    if (origin.empty() && folder.empty()) {
        return tooltip;
    }
    for (const std::u16string* line : {&origin, &folder, &bookmark.URL}) {
        if (!line->empty()) {
            tooltip += u'\n';
            tooltip += *line;
        }
    }
    return tooltip;
}

}  // namespace wendrel
