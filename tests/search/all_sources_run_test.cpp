#include <gtest/gtest.h>

#include "settings/settings_variables.h"
#include "support/debug_log_capture.h"
#include "support/recording_view.h"
#include "support/search_log.h"
#include "support/search_shown.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::shortcutFile;

// Every source kind at once, each with a main and an alternate location; the Opera hotlist is
// both, so its match reaches the candidates twice and the list once.
class AllSourcesRun : public ::testing::Test {
  protected:
    void SetUp() override {
        files.write("fav/Daily News.url", shortcutFile("http://fav.example/daily"));
        files.write("fav/Weather.url", shortcutFile("http://fav.example/weather"));
        files.write("favAlt/World News.url", shortcutFile("http://fav.example/world"));
        files.write(
            "ns.html",
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n"
            "<DT><H3>News folder</H3>\r\n<DL><p>\r\n"
            "<DT><A HREF=\"http://ns.example/\" ADD_DATE=\"1\">Netscape News</A>\r\n"
            "<DT><A HREF=\"http://ns.example/other\">Other</A>\r\n</DL><p>\r\n</DL><p>\r\n");
        files.write("nsAlt.html", "<DT><A HREF=\"http://nsalt.example/\">Breaking News</A>\n");
        files.write("op.adr",
                    "Opera Hotlist version 2.0\n\n#FOLDER\n\tNAME=News\n\n"
                    "#URL\n\tNAME=Opera News\n\tURL=http://op.example/\n\n-\n");
        test::testSettings = SettingsVariables{};
        test::testSettings.SearchMode = OPT_BY_NAME;
        test::testSettings.SortMode = OPT_AS_SEARCHED;
        for (int16_t* flag : {&test::testSettings.DoMSIE, &test::testSettings.DoMSIEEx,
                              &test::testSettings.DoNetscape, &test::testSettings.DoNetscapeEx,
                              &test::testSettings.DoOpera, &test::testSettings.DoOperaEx}) {
            *flag = OPT_YES;
        }
        test::testSettings.MSIEMain = files.programPath("fav") + u"\\";
        test::testSettings.MSIEAlt = files.programPath("favAlt") + u"\\";
        test::testSettings.NetscapeMain = files.programPath("ns.html");
        test::testSettings.NetscapeAlt = files.programPath("nsAlt.html");
        test::testSettings.OperaMain = files.programPath("op.adr");
        test::testSettings.OperaAlt = test::testSettings.OperaMain;
    }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    // The log of the six passes in their fixed order; a file that cannot be read has no
    // parsing line.
    std::vector<std::string> sourceLines(bool netscapeMainRead) const {
        std::vector<std::string> lines;
        const auto append = [&](const std::vector<std::string>& more) {
            lines.insert(lines.end(), more.begin(), more.end());
        };
        for (const std::u16string& folder :
             {test::testSettings.MSIEMain, test::testSettings.MSIEAlt}) {
            append(test::favoritesPassLines(folder));
        }
        for (const std::u16string& file :
             {test::testSettings.NetscapeMain, test::testSettings.NetscapeAlt}) {
            append(test::bookmarkFilePassLines("Netscape", file));
        }
        if (!netscapeMainRead) {
            lines.erase(lines.begin() + 7);
        }
        for (const std::u16string& file :
             {test::testSettings.OperaMain, test::testSettings.OperaAlt}) {
            append(test::bookmarkFilePassLines("Opera", file));
        }
        return lines;
    }

    test::TempFolder files;
    test::RecordingView view;
    SearchLists lists;
};

TEST_F(AllSourcesRun, VisitsEverySourceInItsFixedOrderAndListsTheMatchesOnce) {
    const struct {
        const char* label;
        bool everyMainReadable;
        int candidates;
        std::vector<std::string> entries;
    } cases[] = {
        {"every location readable",
         true,
         6,
         {"Breaking News  -  http://nsalt.example/", "Daily News  -  http://fav.example/daily",
          "Netscape News  -  http://ns.example/", "Opera News  -  http://op.example/",
          "World News  -  http://fav.example/world"}},
        {"main Favorites folder and main Netscape file missing: the later sources still count",
         false,
         4,
         {"Breaking News  -  http://nsalt.example/", "Opera News  -  http://op.example/",
          "World News  -  http://fav.example/world"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.everyMainReadable) {
            test::testSettings.MSIEMain = files.programPath("missing") + u"\\";
            test::testSettings.NetscapeMain = files.programPath("missing.html");
        }
        view = test::RecordingView{};
        view.text = u"NEWS";
        test::DebugLogCapture log;
        test::searchAndShow(view, lists);

        std::vector<std::string> expected = {"$ Searching by NAME"};
        for (const auto& more :
             {sourceLines(c.everyMainReadable),
              test::listingLines(c.candidates, "Sorting as Searched", c.entries.size())}) {
            expected.insert(expected.end(), more.begin(), more.end());
        }
        EXPECT_EQ(log.linesWithoutStamps(), expected);
        EXPECT_EQ(lists.Candidates.size(), static_cast<size_t>(c.candidates));
        EXPECT_EQ(view.entryTexts(), c.entries);
        EXPECT_TRUE(view.listVisible);
        EXPECT_EQ(view.selected, 0);
    }
}

}  // namespace
}  // namespace wendrel
