#pragma once

#include <string>

#include "settings/not_found.h"

namespace wendrel {

// The browser store a bookmark of the "Browsers" step came from: the browser and the profile as
// the browser shows them, and the store's path. One object per store for the program's life
// (see internSource), so a pointer names it.
struct BookmarkSource {
    std::u16string browser;
    std::u16string profile;
    std::u16string store;

    friend bool operator==(const BookmarkSource&, const BookmarkSource&) = default;
};

// One bookmark: Name is a shortcut file's full path or a title; URL is the address, empty for a
// shortcut whose address has not been read yet, "<not found>" for one that cannot be read.
// Folder is the path of folders it sits in as its source shows them, outermost first with "/"
// between, empty where it sits at the top; Source is null but for a browser store's bookmark.
struct Bookmark {
    std::u16string Name;
    std::u16string URL;
    std::u16string Folder{};
    const BookmarkSource* Source = nullptr;

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// The one lasting object equal to the source: every search names a store by the same pointer.
const BookmarkSource* internSource(const BookmarkSource& source);

}  // namespace wendrel
