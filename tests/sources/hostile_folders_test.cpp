#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "settings/settings_variables.h"
#include "sources/favorites_fixture.h"
#include "sources/favorites_walk.h"
#include "support/deep_chain.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::TempFolder;

using HostileFolders = test::FavoritesFolderTest;

// Deeper than any path the system can name: the walk goes as deep as it can and ends.
TEST_F(HostileFolders, TenThousandLevelsDeep) {
    int fd = ::open(fav.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // Each folder is made relative to the descriptor of the one above, since a full path would
    // soon be too long for any call. The child is opened before its parent is closed, so at most
    // two descriptors of the chain are open at once.
    for (int level = 0; level < 10000; ++level) {
        ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(child, 0);
        fd = child;
        if (level == 10) {
            ::close(::openat(fd, "deep news.url", O_CREAT | O_WRONLY, 0600));
        }
    }
    ::close(fd);
    const BookmarkList found = walk(u"news");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].Name.ends_with(u"\\d\\d\\deep news.url"));
    test::removeDeepChain(fav.path());
}

// By address too, on helper threads or not: a shortcut far deeper than any path the system can
// name is read through its folder, held open by the walk.
TEST_F(HostileFolders, ByAddressEveryShortcutOfADeepChainIsRead) {
    int fd = ::open(fav.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // At seven bytes a level the chain grows to 21,000 bytes. From level 600 on (601 x 7 = 4,207)
    // the path passes Linux's limit of 4,096, so those shortcuts have to be opened relative to a
    // folder.
    for (int level = 0; level < 3000; ++level) {
        ASSERT_EQ(::mkdirat(fd, "deeper", 0700), 0);
        const int child = ::openat(fd, "deeper", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(child, 0);
        fd = child;
        if (level % 100 == 0) {
            const int file = ::openat(fd, ("level " + std::to_string(level) + ".url").c_str(),
                                      O_CREAT | O_WRONLY, 0600);
            const std::string text = "[I]\nURL=http://n.example/" + std::to_string(level) + "\n";
            ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(file);
        }
    }
    ::close(fd);
    const BookmarkList found = walk(u"n.example", OPT_BY_URL);
    ASSERT_EQ(found.size(), 30u);
    // Levels 0, 100 ... 2900 give the 30 files, and position i must hold level i * 100: a folder's
    // own shortcut comes before those deeper down.
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].URL, u"http://n.example/" + test::u16(std::to_string(i * 100)));
    }
    test::removeDeepChain(fav.path());
}

// Both links lead back to a folder already entered, `up` to the root and `self` to Loop. A count
// of one also shows that the shortcut is not offered again under a path through a link.
TEST_F(HostileFolders, LinksNeverLeadTheWalkInACircle) {
    fav.write("Loop/news.url", "[I]\nURL=http://n/\n");
    std::filesystem::create_directory_symlink(fav.path(), fav.path() / "Loop" / "up");
    std::filesystem::create_directory_symlink(fav.path() / "Loop", fav.path() / "Loop" / "self");
    EXPECT_EQ(walk(u"news").size(), 1u);
}

TEST_F(HostileFolders, AFolderThatCannotBeListedIsPassedOver) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root lists every folder whatever its mode";
    }
    fav.write("Closed/hidden news.url", "");
    fav.write("Open/news.url", "");
    std::filesystem::permissions(fav.path() / "Closed", std::filesystem::perms::none);
    EXPECT_EQ(walk(u"news").size(), 1u);
}

TEST_F(HostileFolders, NamesWithANewlineOrABackslash) {
    fav.write("line\nbreak news.url", "[I]\nURL=http://newline/\n");
    fav.write("back\\slash news.url", "[I]\nURL=http://backslash/\n");
    fav.makeFolder("odd\\folder");
    fav.write("odd\\folder/inner news.url", "");
    const BookmarkList found = walk(u"news", OPT_BY_BOTH);
    std::map<std::string, std::string> byName;
    for (const Bookmark& b : found) {
        byName[test::u8(b.Name.substr(test::testSettings.MSIEMain.size()))] = test::u8(b.URL);
    }
    // A backslash in a name reads as a folder separator in the program's paths, so that file's
    // address cannot be reached; a newline is an ordinary character of a name.
    EXPECT_EQ(byName,
              (std::map<std::string, std::string>{{"line\nbreak news.url", "http://newline/"},
                                                  {"back\\slash news.url", "<not found>"}}));
}

TEST_F(HostileFolders, HundredThousandEntriesInOneFolder) {
    const std::filesystem::path big = fav.makeFolder("Big");
    for (int i = 0; i < 100000; ++i) {
        ::close(
            ::open((big / ("entry " + std::to_string(i) + (i % 1000 == 0 ? " news" : "") + ".url"))
                       .c_str(),
                   O_CREAT | O_WRONLY, 0600));
    }
    EXPECT_EQ(walk(u"news").size(), 100u);
}

TEST_F(HostileFolders, ShortcutsThatAreNotFilesNeverBlockTheWalk) {
    // Opening a FIFO to read waits for a writer and /dev/zero has no end, so treating either as an
    // ordinary file would hang the walk.
    ASSERT_EQ(::mkfifo((fav.path() / "fifo news.url").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", fav.path() / "zero news.url");
    const BookmarkList found = walk(u"news", OPT_BY_URL);
    EXPECT_TRUE(found.empty());
    // Searching for the placeholder address shows that both entries were visited and given `<not
    // found>`, not left out of the walk.
    const BookmarkList notFound = walk(u"<not found>", OPT_BY_URL);
    EXPECT_EQ(notFound.size(), 2u);
}

// Entries and folders that vanish, reappear and change kind while the walk lists them: every
// walk ends, and offers nothing but shortcuts that were there at some moment.
TEST_F(HostileFolders, EntriesChangingWhileTheWalkRuns) {
    for (int i = 0; i < 50; ++i) {
        fav.write("Stable/news " + std::to_string(i) + ".url", "[I]\nURL=http://s/\n");
    }
    std::atomic<bool> done = false;
    std::thread changer([this, &done] {
        for (int round = 0; round < 3000; ++round) {
            const std::string name = "Moving/news " + std::to_string(round % 40);
            std::error_code ignored;
            switch (round % 4) {
                case 0:
                    fav.write(name + ".url", "[I]\nURL=http://m/\n");
                    break;
                case 1:
                    std::filesystem::remove(fav.path() / (name + ".url"), ignored);
                    break;
                case 2:
                    std::filesystem::create_directories(fav.path() / name / "deeper", ignored);
                    break;
                default:
                    std::filesystem::remove_all(fav.path() / name, ignored);
                    break;
            }
        }
        done = true;
    });
    int walks = 0;
    while (!done || walks == 0) {
        const std::vector<ReadAheadShape> readings = helpedReadings();
        const ReadAheadShape reading =
            walks % 2 == 0 ? ReadAheadShape{} : readings[(walks / 2) % readings.size()];
        for (const Bookmark& found : walkReading(u"news", OPT_BY_BOTH, reading)) {
            const std::string name =
                test::u8(found.Name.substr(test::testSettings.MSIEMain.size()));
            EXPECT_TRUE(name.starts_with("Stable\\news ") || name.starts_with("Moving\\news "))
                << name;
            EXPECT_TRUE(found.URL == u"http://s/" || found.URL == u"http://m/" ||
                        found.URL == u"<not found>" || found.URL.empty())
                << test::u8(found.URL);
        }
        ++walks;
    }
    changer.join();
}

}  // namespace
}  // namespace wendrel
