#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/settings_variables.h"
#include "support/deep_chain.h"
#include "support/recording_view.h"
#include "support/search_shown.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

// A chain of folders named "d", deeper than any path the system can name, with a shortcut every
// so many levels: reading its addresses in the order of the walk needs no path whole. Gives the
// name-first entries, in the walk's order.
std::vector<std::string> makeDeepChain(const std::filesystem::path& root, int levels, int every) {
    std::vector<std::string> entries;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        EXPECT_EQ(::mkdirat(fd, "d", 0700), 0);
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
        if (fd >= 0 && level % every == 0) {
            const std::string number = std::to_string(10000 + level);
            const int file =
                ::openat(fd, ("news " + number + ".url").c_str(), O_CREAT | O_WRONLY, 0600);
            const std::string text = "[InternetShortcut]\nURL=http://n.example/" + number + "\n";
            EXPECT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(file);
            entries.push_back("news " + number + "  -  http://n.example/" + number);
        }
    }
    EXPECT_GE(fd, 0);
    ::close(fd);
    return entries;
}

class DeepFavorites : public ::testing::Test {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        test::testSettings.DoMSIE = OPT_YES;
        test::testSettings.MSIEMain = fav.programPath() + u"\\";
        test::testSettings.SearchMode = OPT_BY_NAME;
    }
    void TearDown() override {
        test::testSettings = SettingsVariables{};
        test::removeDeepChain(fav.path());
    }

    // The entries the search for news shows, sorted by the mode given.
    std::vector<std::string> searchSorted(int16_t sortMode) {
        test::testSettings.SortMode = sortMode;
        test::RecordingView view;
        view.text = u"news";
        SearchLists lists;
        test::searchAndShow(view, lists);
        return view.entryTexts();
    }

    test::TempFolder fav;
};

TEST_F(DeepFavorites, EveryAddressIsReadWhereverTheListNeedsIt) {
    const std::vector<std::string> expected = makeDeepChain(fav.path(), 2200, 700);
    const struct {
        const char* label;
        int16_t sortMode;
        bool nameFirst;
    } cases[] = {
        {"sorted by address: read before the sort", OPT_BY_URL, false},
        {"sorted by name: read for the entries", OPT_BY_NAME, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> shown = searchSorted(c.sortMode);
        std::vector<std::string> entries = expected;
        if (!c.nameFirst) {
            for (std::string& entry : entries) {
                const size_t cut = entry.find("  -  ");
                entry = entry.substr(cut + 5) + "  -  " + entry.substr(0, cut);
            }
        }
        EXPECT_EQ(shown, entries);
    }
}

// A shortcut on every level: the addresses are read on several threads, each beginning its
// stretch of the list far below any path the system resolves whole.
TEST_F(DeepFavorites, EveryLevelsAddressIsReadOnSeveralThreads) {
    const std::vector<std::string> expected = makeDeepChain(fav.path(), 4200, 1);
    ASSERT_EQ(expected.size(), 4200u);
    std::vector<std::string> byAddress;
    for (const std::string& entry : expected) {
        const size_t cut = entry.find("  -  ");
        byAddress.push_back(entry.substr(cut + 5) + "  -  " + entry.substr(0, cut));
    }
    EXPECT_EQ(searchSorted(OPT_BY_URL), byAddress);
}

}  // namespace
}  // namespace wendrel
