#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "search/kept_tree.h"

namespace wendrel {
namespace {

// A tree's look-up by full path: every length of path and name (the hash takes units four at a
// time), paths beyond ASCII, and a path held as plain ASCII found as it is found in UTF-16.
TEST(KeptTreePaths, EveryShortcutIsFoundByItsFullPathAndNoOtherPathIs) {
    const std::u16string start = u"C:\\Fav\\";
    BookmarkList every;
    const BookmarkPlace* sub = every.makePlace(u"Sub", nullptr);
    const BookmarkPlace* wide = every.makePlace(u"Caf\u00e9", nullptr);
    std::vector<std::u16string> paths;
    for (size_t length = 1; length <= 9; ++length) {
        const std::u16string name = std::u16string(length, u'a') + u".url";
        paths.push_back(start + name);
        every.append(paths.back(), u"", nullptr);
        paths.push_back(start + u"Sub\\" + name);
        every.append(paths.back(), u"", sub);
        paths.push_back(start + u"Caf\u00e9\\" + std::u16string(length, u'\u00e9') + u".url");
        every.append(paths.back(), u"", wide);
    }
    const std::optional<KeptTree> tree = KeptTree::of(start, every);
    ASSERT_TRUE(tree.has_value());
    ASSERT_EQ(tree->size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(tree->recordOf(FieldText(std::u16string_view(paths[i]))), i) << i;
        EXPECT_EQ(tree->pathOf(i), paths[i]);
    }
    const std::string ascii = "C:\\Fav\\Sub\\aaaaa.url";
    EXPECT_EQ(tree->recordOf(FieldText(std::string_view(ascii))),
              tree->recordOf(FieldText(std::u16string_view(u"C:\\Fav\\Sub\\aaaaa.url"))));
    EXPECT_TRUE(tree->recordOf(FieldText(std::string_view(ascii))).has_value());
    for (const std::u16string missing :
         {u"C:\\Fav\\Sub\\aaaaaaaaaa.url", u"C:\\Fav\\aaaa.ur", u"C:\\Fav\\Sub\\Aaaa.url", u""}) {
        EXPECT_FALSE(tree->recordOf(FieldText(std::u16string_view(missing))).has_value());
    }
}

}  // namespace
}  // namespace wendrel
