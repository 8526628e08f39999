#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace wendrel {

// What a search knows of a folder before its bookmarks are scanned: whether its path is one it
// leaves out, and which of the query's words the path holds, one bit a word.
struct FolderWords {
    bool leftOut = false;
    uint64_t words = 0;
};

// Whether a bookmark's title (UTF-8), in a folder of those words, may let it match; one it turns
// down is left unread.
using TitleTest = std::function<bool(std::string_view title, const FolderWords& folder)>;
// Whether a bookmark, its title and address (UTF-8), may match; one it turns down is not held.
using LinkTest = std::function<bool(std::string_view title, std::string_view address,
                                    const FolderWords& folder)>;
// A folder's words from its path (UTF-8, as the walk names it), where the folders decide what a
// bookmark needs; empty when they cannot be told, and every bookmark is then read.
using FolderTest = std::function<std::optional<FolderWords>(std::string_view path)>;

// The tests a search puts to the bookmarks before they are held; any may be empty.
struct BookmarkTests {
    TitleTest title;
    LinkTest link;
    FolderTest folder;
};

// The tests of one scan and what was read of the folders before it. Where the search has a
// folder test, the title and link tests stand aside until the folders are known; a folder the
// scan meets that was not read before is noted, and the scan must then be read again without
// them.
struct ScanTests {
    explicit ScanTests(const BookmarkTests& bookmarkTests) : tests(bookmarkTests) {}

    const BookmarkTests& tests;
    bool foldersKnown = false;
    std::unordered_map<int64_t, FolderWords> folders;  // every folder read before, by its id
    mutable std::atomic<bool> folderUnseen = false;
};

// The SQL functions the item query calls: kItemTest(parent, type, title, id) keeps a folder, and
// a bookmark whose title may match, under a parent that is an integer; kLinkTest(type, title,
// url, parent) keeps every item but a bookmark the link test turns down.
inline constexpr const char* kItemTest = "wendrel_item_kept";
inline constexpr const char* kLinkTest = "wendrel_link_kept";

// Makes both functions known to the connection, for direct calls only; the tests must outlive
// it. SQLite's code.
int registerMatchTests(sqlite3* connection, const ScanTests& scan);

}  // namespace wendrel
