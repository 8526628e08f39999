#pragma once

#include <sqlite3.h>

#include <functional>
#include <string_view>

namespace wendrel {

// Whether a bookmark's title (UTF-8) may let it match; one it turns down is left unread.
using TitleTest = std::function<bool(std::string_view title)>;
// Whether a bookmark, its title and address (UTF-8), may match; one it turns down is not held.
using LinkTest = std::function<bool(std::string_view title, std::string_view address)>;

// The tests a search puts to the bookmarks before they are held; either may be empty.
struct BookmarkTests {
    TitleTest title;
    LinkTest link;
};

// The SQL functions the item query calls: kItemTest(parent, type, title) keeps a folder, and a
// bookmark whose title may match, under a parent that is an integer; kLinkTest(type, title,
// url) keeps every item but a bookmark the link test turns down.
inline constexpr const char* kItemTest = "wendrel_item_kept";
inline constexpr const char* kLinkTest = "wendrel_link_kept";

// Makes both functions known to the connection, for direct calls only; the tests must outlive
// it. SQLite's code.
int registerMatchTests(sqlite3* connection, const BookmarkTests& tests);

}  // namespace wendrel
