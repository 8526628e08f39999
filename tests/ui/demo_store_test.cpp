#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "support/temp_folder.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace wendrel {
namespace {

// The demo's store and samples as scripts/run.sh --demo lays them out, searched by a window
// started on them: discovery, the stored settings and all three sample collections together.
TEST(DemoStore, ASearchForNewsFindsTheSamplesOfAllThreeCollections) {
    const char* source = std::getenv("WENDREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    test::TemporaryStore store;
    test::TempFolder demo;
    const std::string command =
        "bash '" + std::string(source) + "/scripts/demo_store.sh' '" + demo.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ::setenv("XDG_CONFIG_HOME", (demo.path() / "config").c_str(), 1);

    test::RecordingOpener opener;
    frmMain window(frmMain::Services{.opener = &opener, .makeTray = {}, .endProgram = [] {}});
    window.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* input = window.findChild<QLineEdit*>(QStringLiteral("txtInput"));
    auto* list = window.findChild<QComboBox*>(QStringLiteral("cboResult"));
    QTest::keyClicks(input, QStringLiteral("news"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchesShown() == 1; }, 10000));

    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) {
        entries.push_back(list->itemText(i).toStdString());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "BBC News  -  https://www.bbc.co.uk/news",
                           "Debian News  -  https://www.debian.org/News/",
                           "Hacker News  -  https://news.ycombinator.com/",
                           "LWN.net Linux news  -  https://lwn.net/",
                       }));
    // The walk joins the discovered folder and the names with "\", and the tooltip shows the
    // path as Linux writes it.
    EXPECT_EQ(test::shownToolTip(*list),
              (demo.path() / "samples/Favorites").string() + "/News/BBC News.url");
}

}  // namespace
}  // namespace wendrel
