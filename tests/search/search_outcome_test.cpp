#include "search/search_run.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "search/desktop_answers.h"
#include "support/search_log.h"
#include "support/temp_folder.h"
#include "window/program_settings.h"

namespace wendrel {
namespace {

using test::u8;

// A hotlist of its own, searched with settings of the test's own: the program's settings say
// something else throughout, and no search reads them.
class SearchOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.write(
            "hot.adr",
            "Opera Hotlist version 2.0\n\n#URL\n\tNAME=Daily news\n\tURL=https://d/\n\n"
            "#URL\n\tNAME=News\n\tURL=https://n/\n\n#URL\n\tNAME=Weather\n\tURL=https://w/\n\n");
        folder.write("Fav/Gadget news.url", test::shortcutFile("https://g/"));
        settings.DoOpera = OPT_YES;
        settings.OperaMain = folder.programPath("hot.adr");
        settings.SearchMode = OPT_BY_NAME;
        settings.SortMode = OPT_BY_NAME;
        modMain = SettingsVariables{};
        modMain.SearchMode = OPT_BY_URL;
        modMain.DoOpera = OPT_NO;
    }
    void TearDown() override { modMain = SettingsVariables{}; }

    // Each line's type prefix and message, as the tests of the log file read them.
    static std::vector<std::string> messages(const std::vector<std::u16string>& lines) {
        std::vector<std::string> result;
        for (const std::u16string& line : lines) {
            const std::string text = u8(line);
            result.push_back(text.substr(0, 2) + text.substr(text.find("] ") + 2));
        }
        return result;
    }

    test::TempFolder folder;
    SearchSettings settings;
};

TEST_F(SearchOutcomeTest, ASearchWithItsOwnSettingsGivesResultsFoundFlagAndLogLines) {
    DebugLog log(true);
    SearchLists lists;
    const SearchOutcome outcome = subSearch(u"NEWS", settings, log, lists);
    EXPECT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.nameFirst);
    EXPECT_TRUE(outcome.listFilled(lists));
    EXPECT_EQ(lists.Results,
              (BookmarkList{{u"Daily news", u"https://d/"}, {u"News", u"https://n/"}}));
    const std::vector<std::string> lines = messages(outcome.logLines);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "$ Searching by NAME");
    EXPECT_EQ(lines[1], "$ Reading Opera File: " + u8(settings.OperaMain));
    EXPECT_EQ(lines[4], "$ Candidates:  2");
    EXPECT_EQ(lines[5], "$ Sorting by NAME");
    EXPECT_EQ(lines.back(), "$ Building combo for 2 match[es] found!");
    EXPECT_EQ(outcome.logLines, log.lines());

    // A second search through the same log hands over only its own lines.
    const SearchOutcome none = subSearch(u"zzz", settings, log, lists);
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.listFilled(lists));
    EXPECT_EQ(messages(none.logLines).back(), "! No matches found!");
    EXPECT_EQ(lists.Results.size(), 2u) << "a search that finds nothing leaves the Results";
    EXPECT_EQ(log.lines().size(), outcome.logLines.size() + none.logLines.size());
}

TEST_F(SearchOutcomeTest, AnOffLogLeavesTheOutcomeWithoutLines) {
    DebugLog off(false);
    SearchLists lists;
    const SearchOutcome outcome = subSearch(u"news", settings, off, lists);
    EXPECT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.logLines.empty());
}

// Two searches at once on two threads, each with settings and lists of its own, find what
// their own settings say, and each log holds its own search's lines alone.
TEST_F(SearchOutcomeTest, SearchesOnSeveralThreadsAtOnceKeepToTheirOwnSettings) {
    SearchSettings byFavorites;
    byFavorites.DoMSIE = OPT_YES;
    byFavorites.MSIEMain = folder.programPath("Fav") + u"\\";
    byFavorites.SearchMode = OPT_BY_NAME;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        DebugLog logA(true);
        DebugLog logB(true);
        SearchLists listsA;
        SearchLists listsB;
        SearchOutcome a;
        SearchOutcome b;
        std::thread first([&] { a = subSearch(u"news", settings, logA, listsA); });
        std::thread second([&] { b = subSearch(u"news", byFavorites, logB, listsB); });
        first.join();
        second.join();
        EXPECT_EQ(listsA.Results.size(), 2u);
        ASSERT_EQ(listsB.Results.size(), 1u);
        EXPECT_EQ(listsB.Results[0].URL, u"https://g/");
        EXPECT_EQ(messages(a.logLines)[1], "$ Reading Opera File: " + u8(settings.OperaMain));
        EXPECT_EQ(messages(b.logLines)[1], "$ Reading MSIE Dir: " + u8(byFavorites.MSIEMain));
    }
}

TEST_F(SearchOutcomeTest, TheDesktopAnswersFromTheOutcomeAndNeverWithAnEarlierList) {
    DebugLog log(false);
    SearchLists lists;
    settings.DoMSIE = OPT_YES;
    settings.MSIEMain = folder.programPath("Fav") + u"\\";
    settings.SortMode = OPT_BY_URL;  // address first: the shortcut's address is not read yet
    const SearchOutcome outcome = subSearch(u"news", settings, log, lists);
    ASSERT_TRUE(outcome.found);
    const std::vector<Bookmark> two = desktopAnswers(outcome, lists, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].URL, u"https://d/");
    EXPECT_EQ(two[1].URL, u"https://g/");

    // An outcome that found nothing answers nothing, whatever Results still hold.
    const SearchOutcome none = subSearch(u"zzz", settings, log, lists);
    ASSERT_FALSE(lists.Results.empty());
    EXPECT_TRUE(desktopAnswers(none, lists).empty());
    EXPECT_TRUE(searchForDesktop(u"", settings, log, lists).empty());
}

}  // namespace
}  // namespace wendrel
