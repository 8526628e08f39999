#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "search/search_run.h"
#include "settings/settings_variables.h"
#include "support/deep_chain.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

// A chain of folders deeper than any path the system can name, with a shortcut every 700
// levels: reading its addresses in the order of the walk needs no path whole.
class DeepFavorites : public ::testing::Test {
  protected:
    void SetUp() override {
        int fd = ::open(fav.path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        for (int level = 0; level < 2200; ++level) {
            ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
            const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            ASSERT_GE(child, 0);
            fd = child;
            if (level % 700 == 0) {
                const std::string number = std::to_string(10000 + level);
                const int file =
                    ::openat(fd, ("news " + number + ".url").c_str(), O_CREAT | O_WRONLY, 0600);
                const std::string text =
                    "[InternetShortcut]\nURL=http://n.example/" + number + "\n";
                ASSERT_EQ(::write(file, text.data(), text.size()),
                          static_cast<ssize_t>(text.size()));
                ::close(file);
                expected.push_back("news " + number + "  -  http://n.example/" + number);
            }
        }
        ::close(fd);
        modMain = SettingsVariables{};
        modMain.DoMSIE = OPT_YES;
        modMain.MSIEMain = fav.programPath() + u"\\";
        modMain.SearchMode = OPT_BY_NAME;
    }
    void TearDown() override {
        modMain = SettingsVariables{};
        test::removeDeepChain(fav.path());
    }

    test::TempFolder fav;
    std::vector<std::string> expected;  // the name-first entries, in the walk's order
};

TEST_F(DeepFavorites, EveryAddressIsReadWhereverTheListNeedsIt) {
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
        modMain.SortMode = c.sortMode;
        test::RecordingView view;
        view.text = u"news";
        SearchLists lists;
        subSearch(view, lists);
        std::vector<std::string> entries = expected;
        if (!c.nameFirst) {
            for (std::string& entry : entries) {
                const size_t cut = entry.find("  -  ");
                entry = entry.substr(cut + 5) + "  -  " + entry.substr(0, cut);
            }
        }
        EXPECT_EQ(view.entryTexts(), entries);
    }
}

}  // namespace
}  // namespace wendrel
