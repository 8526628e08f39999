// The search steps of the two bookmark files read as text, the Netscape file and the Opera
// hotlist: each reads its main file, then its alternate one, as their settings say.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/bookmark_file_scan_checks.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "support/candidates_offered.h"
#include "support/debug_log_capture.h"
#include "support/search_log.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::u8;

struct Format {
    // The name the log lines give the format's files.
    const char* name;
    void (*visit)(const SearchSettings& settings, CandidateCollector& collector);
    int16_t SettingsVariables::*doMain;
    int16_t SettingsVariables::*doAlternate;
    std::u16string SettingsVariables::*mainFile;
    std::u16string SettingsVariables::*alternateFile;
    const char* extension;
    // A folder "News folder" holding "Daily News" at http://daily.example/ and "Weather" at
    // http://news.example/, then "Other" at http://other.example/ outside it.
    std::string bookmarks;
    // "Alt news" at http://alt/, alone.
    std::string alternate;
};

// Both entries describe the same bookmarks, so the tests share one set of expected results. The
// alternate texts have neither header nor closing line break, so their bookmark must be found at
// the very end of the file.
const Format kFormats[] = {
    {"Netscape", visitNetscape, &SettingsVariables::DoNetscape, &SettingsVariables::DoNetscapeEx,
     &SettingsVariables::NetscapeMain, &SettingsVariables::NetscapeAlt, "html",
     test::kNetscapeHeader + "<DT><H3>News folder</H3>\n<DL><p>\n"
                             "<DT><A HREF=\"http://daily.example/\">Daily News</A>\n"
                             "<DT><A HREF=\"http://news.example/\">Weather</A>\n"
                             "</DL><p>\n<DT><A HREF=\"http://other.example/\">Other</A>\n",
     "<DT><A HREF=\"http://alt/\">Alt news</A>"},
    {"Opera", visitOpera, &SettingsVariables::DoOpera, &SettingsVariables::DoOperaEx,
     &SettingsVariables::OperaMain, &SettingsVariables::OperaAlt, "adr",
     test::kOperaHeader + "#FOLDER\n\tNAME=News folder\n\n"
                          "#URL\n\tNAME=Daily News\n\tURL=http://daily.example/\n\n"
                          "#URL\n\tNAME=Weather\n\tURL=http://news.example/\n\n-\n"
                          "#URL\n\tNAME=Other\n\tURL=http://other.example/\n",
     "#URL\n\tNAME=Alt news\n\tURL=http://alt/"},
};

class BookmarkFileReader : public ::testing::TestWithParam<Format> {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        const std::string name = std::string("bookmarks.") + format().extension;
        folder.write(name, format().bookmarks);
        file = folder.programPath(name);
    }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    const Format& format() const { return GetParam(); }
    int16_t& doMain() const { return test::testSettings.*format().doMain; }
    int16_t& doAlternate() const { return test::testSettings.*format().doAlternate; }
    std::u16string& mainFile() const { return test::testSettings.*format().mainFile; }
    std::u16string& alternateFile() const { return test::testSettings.*format().alternateFile; }

    // The log lines of one pass that reads its file whole.
    std::vector<std::string> passLog(const std::u16string& path) const {
        return test::bookmarkFilePassLines(format().name, path);
    }

    // The candidates one step of the format offers for the query.
    BookmarkList visit(std::u16string query, int16_t searchMode = OPT_BY_NAME) const {
        test::testSettings.SearchMode = searchMode;
        return test::candidatesOffered(std::move(query), format().visit);
    }

    // Belongs to the fixture object, which the test framework makes anew for each test, so files
    // written by one test are not reused by another.
    test::TempFolder folder;
    std::u16string file;
};

TEST_P(BookmarkFileReader, OffersTheEntriesThatMatchBySearchField) {
    doMain() = OPT_YES;
    mainFile() = file;
    const struct {
        const char* label;
        int16_t searchMode;
        BookmarkList found;
    } cases[] = {
        {"by name", OPT_BY_NAME, {{u"Daily News", u"http://daily.example/", u"News folder"}}},
        {"by address", OPT_BY_URL, {{u"Weather", u"http://news.example/", u"News folder"}}},
        {"by both",
         OPT_BY_BOTH,
         {{u"Daily News", u"http://daily.example/", u"News folder"},
          {u"Weather", u"http://news.example/", u"News folder"}}},
        {"no valid search field", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(visit(u"news", c.searchMode), c.found);
    }
}

TEST_P(BookmarkFileReader, SameFileAsMainAndAlternateGivesEveryMatchTwice) {
    doMain() = OPT_YES;
    doAlternate() = OPT_YES;
    mainFile() = file;
    alternateFile() = file;
    test::DebugLogCapture log;
    const Bookmark daily{u"Daily News", u"http://daily.example/", u"News folder"};
    const Bookmark weather{u"Weather", u"http://news.example/", u"News folder"};
    EXPECT_EQ(visit(u"news", OPT_BY_BOTH), (BookmarkList{daily, weather, daily, weather}));
    const std::vector<std::string> pass = passLog(file);
    std::vector<std::string> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(log.linesWithoutStamps(), both);
}

TEST_P(BookmarkFileReader, FileThatCannotBeReadLogsOnlyItsFirstAndLastLine) {
    const std::string extension = format().extension;
    // A folder carrying the bookmark extension: the path exists, yet it cannot be read as a file.
    folder.makeFolder("folder." + extension);
    const std::u16string paths[] = {folder.programPath("missing." + extension),
                                    folder.programPath("folder." + extension), u"<not found>", u""};
    const std::string name = format().name;
    // The four paths are missing, a folder, a placeholder text and empty. For the empty one the
    // first log line simply ends after "File: ".
    for (const std::u16string& path : paths) {
        SCOPED_TRACE(u8(path));
        doMain() = OPT_YES;
        mainFile() = path;
        // Made inside the loop, so each path is checked against its own lines alone.
        test::DebugLogCapture log;
        EXPECT_TRUE(visit(u"news").empty());
        // No parsing line stands between the two, since that one is written just for a file that
        // reads to its end.
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{"$ Reading " + name + " File: " + u8(path),
                                            "- " + name + " file parsed: <stamp>"}));
    }
}

TEST_P(BookmarkFileReader, OnlyPassesWhoseFlagIsOnAreRead) {
    const std::string alternate = std::string("alternate.") + format().extension;
    folder.write(alternate, format().alternate);
    // Both paths lead to readable files, so an empty result can come from the flags alone.
    mainFile() = file;
    alternateFile() = folder.programPath(alternate);
    const struct {
        const char* label;
        int16_t main;
        int16_t alternate;
        BookmarkList found;
        // With both flags off this is empty: a pass that is switched off does not even log its
        // first line.
        std::vector<std::string> log;
    } cases[] = {
        {"both off", OPT_NO, int16_t{0}, {}, {}},
        {"alternate only",
         OPT_NO,
         OPT_YES,
         {{u"Alt news", u"http://alt/"}},
         passLog(alternateFile())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both flags are set in every round, so no case depends on the one before it.
        doMain() = c.main;
        doAlternate() = c.alternate;
        test::DebugLogCapture log;
        EXPECT_EQ(visit(u"news"), c.found);
        EXPECT_EQ(log.linesWithoutStamps(), c.log);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BookmarkFileReader, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& tested) {
                             // The format's name becomes the end of the test's name, so names in
                             // kFormats must be unique and hold just characters the test framework
                             // accepts there, such as letters and digits.
                             return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace wendrel
