#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bookmarks/file_reading.h"
#include "platform/code_page.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;
using Entry = std::pair<std::u16string, std::u16string>;  // title or name, address
using Visitor = std::function<void(std::u16string_view, std::u16string_view)>;

struct Reader {
    void (*scanBytes)(std::string_view, const Visitor&);
    void (*scanText)(std::u16string_view, const Visitor&);
    // What no field of this reader can hold when it is cut where the rules cut it.
    std::u16string_view strayInTitle;
    std::u16string_view strayInAddress;
};

const Reader kNetscape{scanNetscapeBytes, scanNetscapeText, u"<", u"\""};
const Reader kOpera{scanOperaBytes, scanOperaText, u"\n", u"\n"};

template <typename Scan, typename Input>
std::vector<Entry> collect(Scan scan, Input input) {
    std::vector<Entry> entries;
    scan(input, [&](std::u16string_view first, std::u16string_view address) {
        entries.emplace_back(first, address);
    });
    return entries;
}

struct Sample {
    size_t index;
    std::string first;
    std::string address;
};

// The samples are UTF-8, as the files are. Windows reads every file in its ANSI code page, so
// there a sample comes back as its bytes read in that code page.
std::string asRead(const std::string& sample) {
#ifdef _WIN32
    return u8(platform::fromCodePage(sample));
#else
    return sample;
#endif
}

// Bookmark files that real browsers and tools wrote, read from the shared fixtures beside the
// project when they are there; their licences keep them out of it.
TEST(RealBookmarkFiles, EachFileGivesTheEntriesItsReaderDefines) {
    const char* fixtures = std::getenv("WENDREL_REAL_FIXTURES");
    if (fixtures == nullptr || !std::filesystem::is_directory(fixtures)) {
        GTEST_SKIP() << "the real bookmark files are not beside the project";
    }
    const struct {
        const char* file;
        const Reader& reader;
        size_t count;
        std::vector<Sample> samples;
    } cases[] = {
        {"netscape4-module-test.html",
         kNetscape,
         10,
         {{0, "From WBEZ in Chicago | This American Life", "http://www.thislife.org/"},
          {3, "O'Reilly & Associates", "http://www.oreilly.com/"},
          {7, "O'Reilly & Associates", "http://www.oreilly.com/"},
          {9, "Welcome to Stonehenge!", "http://www.stonehenge.com/"}}},
        {"netscape-firefox-export.html",
         kNetscape,
         24,
         {{0, "Recently saved",
           "place:folder=BOOKMARKS_MENU&folder=UNFILED_BOOKMARKS&folder=TOOLBAR&queryType=1&sort=12"
           "&maxResults=10&excludeQueries=1"},
          // The link that follows a separator on the same line, past a long ICON attribute.
          {2, "Timeline of the Elves in Tolkien’s works | LotrProject Blog",
           "http://lotrproject.com/blog/2013/02/08/timeline-of-the-elves-in-tolkiens-works/"},
          {23, "Getting Started", "https://www.mozilla.org/en-US/firefox/central/"}}},
        {"netscape-ie-export-utf8bom-crlf.htm",
         kNetscape,
         25,
         {{0, "建议网站", "https://ieonline.microsoft.com/#ieslice"},
          {6, "Marketplace", "http://go.microsoft.com/fwlink/?LinkId=72411"},
          {24, "葡萄 的家园博客 内容帖 微播 订阅-追踪-好友 推荐帖",
           "http://www.talkcc.com/user/葡萄/所有帖/"}}},
        // HREF stands last in every tag, so the case-sensitive marker never matches.
        {"netscape-icab-hotlist.html", kNetscape, 0, {}},
        {"opera-hotlist-v2-handmade.adr",
         kOpera,
         29,
         {{0, "OpenMandriva Web Site", "https://www.openmandriva.org"},
          {1, "OpenMandriva Forums", "https://forums.openmandriva.org"},
          {20, "Programming", "Programming "},
          {28, "RPM.org", "http://www.rpm.org/"}}},
        {"opera-hotlist-v2-opera12-trash.adr",
         kOpera,
         10,
         {{0, "My Opera Community",
           "http://my.opera.com/"
           "?utm_source=DesktopBrowser&utm_medium=Bookmark&utm_campaign=BrowserLinks"},
          {6, "Baidu", "http://redir.opera.com/bookmarks/baidu"},
          {9, "My Opera Mail",
           "http://mail.opera.com/"
           "?utm_source=DesktopBrowser&utm_medium=Bookmark&utm_campaign=BrowserLinks"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes =
            readWholeFileBytes(test::toProgramPath(std::filesystem::path(fixtures) / c.file));
        ASSERT_TRUE(bytes.has_value());
        const std::vector<Entry> entries = collect(c.reader.scanBytes, bytes->view());
        EXPECT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries, collect(c.reader.scanText, platform::fromCodePage(bytes->view())));
        for (const Sample& sample : c.samples) {
            ASSERT_LT(sample.index, entries.size());
            EXPECT_EQ(u8(entries[sample.index].first), asRead(sample.first))
                << "entry " << sample.index;
            EXPECT_EQ(u8(entries[sample.index].second), asRead(sample.address))
                << "entry " << sample.index;
        }
        for (const auto& [first, address] : entries) {
            EXPECT_FALSE(first.empty());
            EXPECT_EQ(first.find(c.reader.strayInTitle), std::u16string::npos) << u8(first);
            EXPECT_EQ(address.find(c.reader.strayInAddress), std::u16string::npos) << u8(address);
            EXPECT_FALSE(first.ends_with(u'\r') || address.ends_with(u'\r')) << u8(first);
            EXPECT_FALSE(address.starts_with(u' ') || address.starts_with(u'\t')) << u8(address);
        }
    }
}

}  // namespace
}  // namespace wendrel
