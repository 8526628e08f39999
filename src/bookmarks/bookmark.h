#pragma once

#include <string>
#include <vector>

namespace wendrel {

// One bookmark: Name is a shortcut file's full path or a title; URL is the address, empty for a
// shortcut whose address has not been read yet, "<not found>" for one that cannot be read.
struct Bookmark {
    std::u16string Name;
    std::u16string URL;

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

using BookmarkList = std::vector<Bookmark>;

// The two lists the main window owns: a search refills them and they keep their contents until
// the next one. Candidates stay in the order found (the sort orders their places) and each
// Bookmark kept for Results is moved there from Candidates.
// Results position i is entry i of the result list.
struct SearchLists {
    BookmarkList Candidates;
    BookmarkList Results;
};

// The address a shortcut file yields when it cannot be read.
inline constexpr std::u16string_view kNotFound = u"<not found>";

}  // namespace wendrel
