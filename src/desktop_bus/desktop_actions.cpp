#include "desktop_bus/desktop_actions.h"

#include <algorithm>

#include "actions/commands.h"
#include "bookmarks/bookmark_origin.h"
#include "sources/known_profiles.h"

namespace wendrel {

std::u16string joinedTerms(const QStringList& terms) {
    return terms.join(u' ').toStdU16String();
}

bool withinBounds(const QStringList& terms) {
    return terms.size() <= kMostTerms &&
           std::all_of(terms.begin(), terms.end(),
                       [](const QString& term) { return term.size() <= kLongestTerm; });
}

BookmarkOpeners DesktopActions::openersNow() const {
    return {opener, browsers, openInSource && openInSource(),
            profiles ? profiles->current() : nullptr};
}

std::u16string subtextOf(const Bookmark& bookmark) {
    return bookmark.Source != nullptr ? originLine(bookmark) : bookmark.URL;
}

std::u16string searchTextOf(const QStringList& terms) {
    if (!withinBounds(terms)) {
        return {};
    }
    std::u16string text = joinedTerms(terms);
    if (findCommand(text)) {
        text.clear();
    }
    return text;
}

QString qtText(const std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace wendrel
