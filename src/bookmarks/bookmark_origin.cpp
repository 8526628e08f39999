#include "bookmarks/bookmark_origin.h"

namespace wendrel {

namespace {

constexpr std::u16string_view kBetween = u" \u00B7 ";

}  // namespace

std::u16string originText(const Bookmark& bookmark) {
    if (bookmark.Source == nullptr) {
        return {};
    }
    return bookmark.Source->browser + std::u16string(kBetween) + bookmark.Source->profile;
}

std::u16string originLine(const Bookmark& bookmark) {
    std::u16string line = originText(bookmark);
    if (!bookmark.Folder.empty()) {
        if (!line.empty()) {
            line += kBetween;
        }
        line += bookmark.Folder;
    }
    return line;
}

}  // namespace wendrel
