#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/twips.h"
#include "support/only_source.h"
#include "support/temp_folder.h"
#include "support/window_log_capture.h"
#include "ui/preferences_dialog.h"
#include "ui_test_support.h"

namespace wendrel {
namespace {

using test::u16;
using test::u8;

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_bookmarks.write("Favorites/News/Daily.url",
                          "[InternetShortcut]\r\nURL=http://daily.example/\r\n");
        m_bookmarks.write("Favorites/Weather.url",
                          "[InternetShortcut]\nURL=http://weather.example/\n");
        m_bookmarks.write("Favorites/Mail.url",
                          "[InternetShortcut]\r\nURL=ftp://me:secret@mail.example/inbox\r\n");
        QGuiApplication::clipboard()->clear();
    }

    // Starts a window as the program does, until a first run's values are in the store, then
    // points the search at the test's Favorites tree alone.
    frmMain& startWindow(platform::TrayIconFactory tray = platform::makeSystemTrayIcon) {
        m_window = std::make_unique<frmMain>(frmMain::Services{
            .opener = &m_opener,
            .makeTray = std::move(tray),
            .endProgram = [this] { ++m_ends; },
        });
        const bool firstRun = !test::storedNumber("Present").has_value();
        m_window->start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        if (firstRun) {
            EXPECT_TRUE(QTest::qWaitFor([] { return test::storedNumber("Present").has_value(); }));
        }
        test::searchOnly(test::OnlySource::Favorites, m_bookmarks.programPath("Favorites") + u"\\");
        return *m_window;
    }

    template <typename Control>
    Control* control(const char* name) const {
        Control* found = m_window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* input() const { return control<QLineEdit>("txtInput"); }
    QComboBox* list() const { return control<QComboBox>("cboResult"); }
    QPushButton* preferences() const { return control<QPushButton>("cmdPrefereneces"); }

    // Types the text into the search bar and presses Enter there; a search it starts is
    // waited for until its outcome is shown.
    void enter(const QString& text) const {
        input()->setFocus();
        QTest::keyClicks(input(), text);
        const int shown = m_window->searchesShown();
        QTest::keyClick(input(), Qt::Key_Return);
        if (m_window->isSearching()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->searchesShown() > shown; }, 10000));
        }
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list()->count(); ++i) {
            texts.push_back(list()->itemText(i).toStdString());
        }
        return texts;
    }

    std::string path(std::string_view relative) const {
        return u8(m_bookmarks.programPath(relative));
    }
    // The same as a person reads a path on Linux.
    std::string shownPath(std::string_view relative) const {
        return (m_bookmarks.path() / relative).string();
    }

    bool inSearchBarState() const {
        return list()->isHidden() && preferences()->isVisible() &&
               input()->focusPolicy() == Qt::StrongFocus;
    }

    test::TemporaryStore m_store;
    test::TempFolder m_bookmarks;
    test::RecordingOpener m_opener;
    int m_ends = 0;
    std::unique_ptr<frmMain> m_window;
};

TEST_F(MainWindowTest, StartsWithItsCaptionTheSearchBarFocusedAndTheListHidden) {
    frmMain& window = startWindow();
    EXPECT_EQ(window.windowTitle().toStdString(), "Wendrel v4.2");
    EXPECT_TRUE(input()->hasFocus());
    EXPECT_TRUE(inSearchBarState());
    EXPECT_EQ(input()->toolTip().toStdString(), "Type the name of the favorite to search");
    EXPECT_EQ(preferences()->toolTip().toStdString(), "Show Preferences Screen");
    EXPECT_EQ(preferences()->text().toStdString(), "&Pref");
    EXPECT_EQ(control<QPushButton>("cmdCancel")->text().toStdString(), "Cancel");
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(MainWindowTest, ASearchThatFindsShowsTheListWithTheFirstEntrySelectedAndItsTooltip) {
    startWindow();
    enter("AI");
    EXPECT_EQ(entries(), (std::vector<std::string>{
                             "Daily  -  http://daily.example/",
                             "Mail  -  ftp://me:secret@mail.example/inbox",
                         }));
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(list()->hasFocus());
    EXPECT_FALSE(preferences()->isVisible());
    EXPECT_NE(input()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(input()->text().toStdString(), "AI");
    EXPECT_EQ(list()->currentIndex(), 0);
    EXPECT_EQ(test::shownToolTip(*list()), shownPath("Favorites/News/Daily.url"));

    // Moving the selection sets the tooltip anew; a second search gives its own first one.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(test::shownToolTip(*list()), shownPath("Favorites/Mail.url"));
    QTest::keyClick(list(), Qt::Key_Escape);
    enter("weather");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Weather  -  http://weather.example/"}));
    EXPECT_EQ(test::shownToolTip(*list()), shownPath("Favorites/Weather.url"));
}

// With the pointer resting on the list, its tooltip on screen follows the selection the keys
// move, as it follows the pointer.
TEST_F(MainWindowTest, TheShownTooltipFollowsTheSelectionTheKeysMove) {
    startWindow();
    enter("a");
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(test::shownToolTip(*list()), shownPath("Favorites/News/Daily.url"));
    const struct {
        Qt::Key key;
        const char* shown;
    } moves[] = {
        {Qt::Key_Down, "Favorites/Mail.url"},   {Qt::Key_Down, "Favorites/Weather.url"},
        {Qt::Key_Up, "Favorites/Mail.url"},     {Qt::Key_Home, "Favorites/News/Daily.url"},
        {Qt::Key_End, "Favorites/Weather.url"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.shown);
        QTest::keyClick(list(), move.key);
        EXPECT_EQ(test::visibleToolTip(), shownPath(move.shown));
    }
}

// A title is outside input: markup in it is shown as typed, never rendered, and never makes the
// toolkit load what an image names.
TEST_F(MainWindowTest, TitlesAndAddressesFromASourceAreShownAsPlainText) {
    const std::vector<std::string> titles = {
        R"(yy<img src="missing.png">)",
        R"(<font size=7>Bank</font> &amp; <b>bold</b>)",
        R"(<!DOCTYPE html><html><body>page</body></html>)",
        "  two  blanks  ",
    };
    std::string hotlist = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";
    for (size_t i = 0; i < titles.size(); ++i) {
        hotlist += "#URL\n\tID=" + std::to_string(i) + "\n\tNAME=" + titles[i] +
                   "\n\tURL=http://t" + std::to_string(i) + ".example/<i>x</i>\n\n";
    }
    m_bookmarks.write("hotlist.adr", hotlist);
    startWindow();
    modMain.DoMSIE = OPT_NO;
    modMain.DoOpera = OPT_YES;
    modMain.OperaMain = m_bookmarks.programPath("hotlist.adr");
    modMain.SearchMode = OPT_BY_URL;
    enter(".example");
    ASSERT_EQ(list()->count(), static_cast<int>(titles.size()));
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        list()->setCurrentIndex(static_cast<int>(i));
        EXPECT_EQ(test::shownToolTip(*list()), "Bookmark - " + titles[i]);
        EXPECT_EQ(list()->currentText().toStdString(),
                  "http://t" + std::to_string(i) + ".example/<i>x</i>  -  " + titles[i]);
    }
}

// Searching as you type, the list drops down under the bar after each key and follows the
// text, while the bar keeps its text, its cursor and the keys; Down moves into the list.
TEST_F(MainWindowTest, SearchingAsYouTypeTheListFollowsEachKeyUnderTheBar) {
    frmMain& window = startWindow();
    modMain.SearchAsYouType = OPT_YES;
    auto* typed = window.findChild<QListView*>(QStringLiteral("lstTyped"));
    ASSERT_NE(typed, nullptr);
    input()->setFocus();
    const struct {
        const char* key;
        int rows;
    } keys[] = {{"a", 3}, {"i", 2}, {"l", 2}, {"y", 1}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        const int shown = window.searchesShown();
        QTest::keyClicks(input(), QString::fromLatin1(key.key));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchesShown() > shown; }, 10000));
        EXPECT_TRUE(typed->isVisible());
        EXPECT_EQ(typed->model()->rowCount(), key.rows);
        EXPECT_EQ(typed->currentIndex().row(), 0);
        EXPECT_TRUE(input()->hasFocus());
        EXPECT_EQ(input()->cursorPosition(), input()->text().size());
        EXPECT_TRUE(list()->isHidden());
    }
    EXPECT_EQ(input()->text().toStdString(), "aily");
    QTest::keyClick(input(), Qt::Key_Down);
    EXPECT_FALSE(typed->isVisible());
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(list()->view()->isVisible());
    list()->hidePopup();
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(m_opener.opened, (std::vector<std::u16string>{u"http://daily.example/"}));
    EXPECT_TRUE(inSearchBarState());

    // Escape closes the list and empties the bar; with nothing typed, the window stays.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    input()->setFocus();
    const int shown = window.searchesShown();
    QTest::keyClicks(input(), QStringLiteral("wea"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchesShown() > shown; }, 10000));
    EXPECT_TRUE(typed->isVisible());
    EXPECT_TRUE(input()->hasFocus());
    QTest::keyClick(input(), Qt::Key_Escape);
    EXPECT_FALSE(typed->isVisible());
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_EQ(m_ends, 0);
    modMain.SearchAsYouType = OPT_NO;
}

// Many matches: the list under the bar shows the whole list's first rows, highlights the entry
// chosen there while it is among them, and a click on a row chooses that entry.
TEST_F(MainWindowTest, SearchingAsYouTypeTheListUnderTheBarShowsTheFirstRowsOfTheWholeList) {
    for (int i = 0; i < 12; ++i) {
        m_bookmarks.write("Favorites/Glance " + std::to_string(i) + ".url",
                          "[InternetShortcut]\nURL=http://g" + std::to_string(i) + ".example/\n");
    }
    frmMain& window = startWindow();
    modMain.SearchAsYouType = OPT_YES;
    auto* typed = window.findChild<QListView*>(QStringLiteral("lstTyped"));
    ASSERT_NE(typed, nullptr);
    input()->setFocus();
    const int shown = window.searchesShown();
    QTest::keyClicks(input(), QStringLiteral("glance"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchesShown() > shown; }, 10000));
    ASSERT_TRUE(typed->isVisible());
    ASSERT_EQ(list()->count(), 12);
    ASSERT_EQ(typed->model()->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(typed->model()->index(row, 0).data().toString(), list()->itemText(row));
    }
    EXPECT_EQ(typed->currentIndex().row(), 0);
    list()->setCurrentIndex(5);
    EXPECT_EQ(typed->currentIndex().row(), 5);
    list()->setCurrentIndex(10);
    EXPECT_FALSE(typed->currentIndex().isValid());
    const QRect third = typed->visualRect(typed->model()->index(3, 0));
    QTest::mouseClick(typed->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(list()->currentIndex(), 3);
    EXPECT_EQ(typed->currentIndex().row(), 3);
    QTest::keyClick(input(), Qt::Key_Down);
    EXPECT_TRUE(list()->view()->isVisible());
    EXPECT_EQ(list()->view()->model()->rowCount(), 12);
    EXPECT_EQ(list()->currentIndex(), 3);
    list()->hidePopup();
    modMain.SearchAsYouType = OPT_NO;
}

TEST_F(MainWindowTest, ASearchThatFindsNothingEmptiesTheSearchBarAndKeepsTheFocusThere) {
    startWindow();
    enter("nowhere");
    EXPECT_TRUE(inSearchBarState());
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(input()->hasFocus());
}

TEST_F(MainWindowTest, SettingCommandsActInAnyLetterCaseAndEmptyTheSearchBar) {
    const struct {
        const char* typed;
        int16_t SettingsVariables::*setting;
        int16_t before;
        int16_t after;
    } cases[] = {
        {"\\N", &SettingsVariables::SearchMode, OPT_BY_BOTH, OPT_BY_NAME},
        {"\\u", &SettingsVariables::SearchMode, OPT_BY_NAME, OPT_BY_URL},
        {"\\B", &SettingsVariables::SearchMode, OPT_BY_NAME, OPT_BY_BOTH},
        {"\\sn", &SettingsVariables::SortMode, OPT_AS_SEARCHED, OPT_BY_NAME},
        {"\\SU", &SettingsVariables::SortMode, OPT_AS_SEARCHED, OPT_BY_URL},
        {"\\sS", &SettingsVariables::SortMode, OPT_BY_NAME, OPT_AS_SEARCHED},
        {"\\dn", &SettingsVariables::LaunchMode, OPT_QUIT, OPT_NOTHING},
        {"\\Dm", &SettingsVariables::LaunchMode, OPT_NOTHING, OPT_MINIMIZE},
        {"\\dQ", &SettingsVariables::LaunchMode, OPT_NOTHING, OPT_QUIT},
        {"\\MN", &SettingsVariables::TrayMode, OPT_TRAY, OPT_NOTHING},
        {"\\mt", &SettingsVariables::TrayMode, OPT_NOTHING, OPT_TRAY},
    };
    startWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        modMain.*c.setting = c.before;
        enter(QString::fromLatin1(c.typed));
        EXPECT_EQ(modMain.*c.setting, c.after);
        EXPECT_TRUE(input()->text().isEmpty());
        EXPECT_TRUE(inSearchBarState());
    }
    EXPECT_EQ(m_ends, 0);
}

TEST_F(MainWindowTest, ACommandWithABlankOrAnUnknownBackslashTextIsSearchedFor) {
    startWindow();
    for (const char* typed : {" \\n", "\\n ", "\\x"}) {
        SCOPED_TRACE(typed);
        modMain.SearchMode = OPT_BY_BOTH;
        test::WindowLogCapture log;
        enter(QString::fromLatin1(typed));
        EXPECT_EQ(modMain.SearchMode, OPT_BY_BOTH);
        EXPECT_EQ(log.lines().at(1), "$ Searching by BOTH");
        EXPECT_TRUE(inSearchBarState());
    }
}

TEST_F(MainWindowTest, EnterOnAnEmptySearchBarOnlyLogsTheInput) {
    startWindow();
    test::WindowLogCapture log;
    enter("");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"$ Input : "}));
    EXPECT_TRUE(inSearchBarState());
}

TEST_F(MainWindowTest, TheDebugCommandsSwitchTheLogOnAndOffWithTheirOwnLines) {
    startWindow();
    test::WindowLogCapture log;
    modMain.DebugMode = OPT_NOTHING;
    enter("\\Enable_Debug");
    EXPECT_EQ(modMain.DebugMode, OPT_DEBUG);
    enter("\\DISABLE_debug");
    EXPECT_EQ(modMain.DebugMode, OPT_NOTHING);
    enter("\\disable_debug");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "+ Starting[WDL v4.2] debug session",
                               "$ Input : \\DISABLE_debug",
                               "- Ending[WDL v4.2] debug session",
                           }));
    EXPECT_TRUE(input()->text().isEmpty());
}

TEST_F(MainWindowTest, ThePreferencesCommandAndButtonShowTheDialogModallyAndWaitForIt) {
    startWindow();
    for (const bool byCommand : {true, false}) {
        SCOPED_TRACE(byCommand ? "\\P" : "Pref button");
        bool seen = false;
        QString textWhileOpen;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<frmPreferences*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            textWhileOpen = input()->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        if (byCommand) {
            enter("\\P");
        } else {
            QTest::mouseClick(preferences(), Qt::LeftButton);
        }
        EXPECT_TRUE(seen);
        EXPECT_EQ(textWhileOpen.toStdString(), byCommand ? "\\P" : "");
        EXPECT_TRUE(input()->text().isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Escape in the dialog pressed the dialog's Cancel, not the main window's.
    EXPECT_EQ(m_ends, 0);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MainWindowTest, TheResetCommandDeletesTheStoreAndEndsWithoutSaving) {
    startWindow();
    ASSERT_TRUE(test::settingsKeyExists());
    test::WindowLogCapture log;
    enter("\\R");
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(test::settingsKeyExists());
    EXPECT_EQ(input()->text().toStdString(), "\\R");
    EXPECT_EQ(log.lines().back(), "- Ending WDL[v4.2] debug session");
}

TEST_F(MainWindowTest, EscapeLeavesTheListAndThenEndsTheProgramSavingTheSettings) {
    startWindow();
    enter("ai");
    ASSERT_TRUE(list()->isVisible());
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_TRUE(inSearchBarState());
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(input()->hasFocus());
    EXPECT_EQ(list()->count(), 2);  // the entries stay, hidden
    EXPECT_EQ(m_ends, 0);

    modMain.SortMode = OPT_BY_URL;
    QTest::keyClick(input(), Qt::Key_Escape);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(test::storedNumber("Sort"), OPT_BY_URL);
    EXPECT_TRUE(m_window->hasEnded());
}

TEST_F(MainWindowTest, EnterOnTheListOpensTheAddressAndReturnsToAnEmptySearchBar) {
    startWindow();
    enter("ai");
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(m_opener.opened,
              (std::vector<std::u16string>{u"ftp://me:secret@mail.example/inbox"}));
    EXPECT_TRUE(inSearchBarState());
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(input()->hasFocus());
    EXPECT_EQ(m_ends, 0);
}

TEST_F(MainWindowTest, PlusCopiesTheAddressAndMinusOpensItBothKeepingTheList) {
    startWindow();
    enter("ai");
    QTest::keyClick(list(), '+');
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), '+');
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "ftp://me:secret@mail.example/inbox");
    QTest::keyClick(list(), '-');
    EXPECT_EQ(m_opener.opened,
              (std::vector<std::u16string>{u"ftp://me:secret@mail.example/inbox"}));
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(input()->text().toStdString(), "ai");
    EXPECT_EQ(list()->currentIndex(), 1);
}

// A bookmark file writes "&" in an address as "&amp;": the page opened and the address copied
// are the ones the browser would open.
TEST_F(MainWindowTest, PlusAndEnterGiveANetscapeAddressWithItsReferencesDecoded) {
    m_bookmarks.write("bookmarks.html",
                      "<DT><A HREF=\"http://qa.example/?a=1&amp;b=2&#38;c=&lt;3&gt;\">"
                      "Q&amp;A</A>\n");
    startWindow();
    modMain.DoMSIE = OPT_NO;
    modMain.DoNetscape = OPT_YES;
    modMain.NetscapeMain = m_bookmarks.programPath("bookmarks.html");
    enter("&");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Q&A  -  http://qa.example/?a=1&b=2&c=<3>"}));
    EXPECT_EQ(test::shownToolTip(*list()), "Bookmark - Q&A");
    QTest::keyClick(list(), '+');
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "http://qa.example/?a=1&b=2&c=<3>");
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(m_opener.opened, (std::vector<std::u16string>{u"http://qa.example/?a=1&b=2&c=<3>"}));
}

TEST_F(MainWindowTest, LaunchLinesAndTheQuitActionEndTheProgramAfterOpening) {
    startWindow();
    test::WindowLogCapture log;
    modMain.DebugMode = OPT_NOTHING;
    enter("\\enable_debug");
    enter("\\dq");
    enter("mail");
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(m_opener.opened.size(), 1U);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(test::storedNumber("Launch"), OPT_QUIT);
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{
                  "$ Launching: ftp://me:***@mail.example/inbox",
                  "$ ...quitting",
                  "- Ending WDL[v4.2] debug session",
              }));
    // The program has ended: the list is not hidden afterwards, no handler runs any more.
    EXPECT_TRUE(m_window->hasEnded());
}

// A crafted bookmark: a password the address spells without slashes, and a line break that
// would forge a log line of its own. The log shows one line with neither; the opener gets the
// address as it is stored.
TEST_F(MainWindowTest, AHostileAddressIsLoggedMaskedOnOneLineAndOpenedAsStored) {
    const std::string address = "https:\\\\user:pw@host/\r\n+ [01/01/01 - 00:00:00] FORGED";
    startWindow();
    modMain.DoMSIE = OPT_NO;
    modMain.DoNetscape = OPT_YES;
    modMain.NetscapeMain = test::toProgramPath(
        m_bookmarks.write("forged.html", "<DT><A HREF=\"" + address + "\">Forged</A>\n"));
    test::WindowLogCapture log;
    enter("forged");
    QTest::keyClick(list(), '-');
    EXPECT_EQ(m_opener.opened, std::vector<std::u16string>{u16(address)});
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 1U);
    EXPECT_EQ(lines.back(),
              "$ Launching: https:\\\\user:***@host/\\x0D\\x0A+ [01/01/01 - 00:00:00] FORGED");
}

TEST_F(MainWindowTest, MinusWithTheMinimizeActionKeepsTheListForWhenTheWindowComesBack) {
    startWindow();
    modMain.LaunchMode = OPT_MINIMIZE;
    enter("daily");
    QTest::keyClick(list(), '-');
    EXPECT_TRUE(m_window->isMinimized());
    EXPECT_TRUE(m_window->isVisible());
    m_window->showNormal();
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->count(), 1);
}

TEST_F(MainWindowTest, TheLayoutFollowsTheWidthAndKeepsTheHeightAt825Twips) {
    const struct {
        float widthTwips;
        int frameWidth;
        int preferencesLeft;
        int inputWidth;
        int resultWidth;
    } cases[] = {
        // 15 twips per pixel on the offscreen screen; each length rounded to whole pixels.
        {4500.0F, 293, 257, 251, 287},
        {9000.0F, 593, 557, 551, 587},
    };
    ASSERT_EQ(platform::twipsPerPixel(), 15.0F);
    frmMain& window = startWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthTwips);
        window.placement().setWidth(c.widthTwips);
        EXPECT_EQ(window.frameGeometry().width(), static_cast<int>(c.widthTwips / 15));
        EXPECT_EQ(window.frameGeometry().height(), 55);
        EXPECT_EQ(control<QGroupBox>("frmFrame")->geometry(), QRect(0, -3, c.frameWidth, 32));
        EXPECT_EQ(preferences()->geometry(), QRect(c.preferencesLeft, 9, 31, 19));
        EXPECT_EQ(input()->geometry(), QRect(3, 9, c.inputWidth, 19));
        EXPECT_EQ(list()->geometry(), QRect(3, 9, c.resultWidth, 21));
        EXPECT_EQ(control<QPushButton>("cmdCancel")->geometry(), QRect(138, 9, 31, 16));
    }
    // Dragging an edge: the height snaps back, the widths follow.
    window.resize(400, 200);
    EXPECT_EQ(window.frameGeometry().height(), 55);
    EXPECT_EQ(input()->width(),
              std::lround((window.frameGeometry().width() * 15.0 - 740.0) / 15.0));
    // The covered Cancel button lies under the search bar.
    EXPECT_EQ(control<QGroupBox>("frmFrame")->childAt(140, 12), input());
}

TEST_F(MainWindowTest, StartUpThenShutDownKeepsTheSettingsAndThePlaceForTheNextStart) {
    startWindow();
    EXPECT_EQ(test::storedNumber("Present"), 1);
    EXPECT_EQ(test::storedNumber("Sort"), OPT_AS_SEARCHED);
    enter("\\su");
    enter("\\dm");
    modMain.OperaAlt = u"/home/someone/opera6.adr";
    m_window->move(40, 30);
    m_window->placement().setWidth(6000.0F);
    m_window->close();
    ASSERT_EQ(m_ends, 1);
    EXPECT_EQ(test::storedNumber("Sort"), OPT_BY_URL);
    EXPECT_EQ(test::storedNumber("Launch"), OPT_MINIMIZE);
    EXPECT_EQ(test::storedText("OperaAlt"), "/home/someone/opera6.adr");
    EXPECT_EQ(test::storedNumber("Width"), 6000);
    EXPECT_EQ(test::storedNumber("Left"), 600);
    EXPECT_EQ(test::storedNumber("Top"), 450);

    modMain = SettingsVariables{};
    startWindow();
    EXPECT_EQ(modMain.SortMode, OPT_BY_URL);
    EXPECT_EQ(modMain.LaunchMode, OPT_MINIMIZE);
    EXPECT_EQ(modMain.OperaAlt, u"/home/someone/opera6.adr");
    EXPECT_EQ(m_window->frameGeometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(m_window->frameGeometry().width(), 400);
    EXPECT_EQ(input()->width(), 351);
}

// A first run's values reach the store once the window has been drawn, with the place it was
// drawn at; a window loaded without being shown, for the desktop's search, writes them once the
// event loop runs; and one closed before either still leaves them, with what the run changed.
TEST_F(MainWindowTest, AFirstRunWritesItsValuesOnceTheWindowIsDrawn) {
    const auto newWindow = [this] {
        m_window = std::make_unique<frmMain>(frmMain::Services{
            .opener = &m_opener,
            .makeTray = platform::makeSystemTrayIcon,
            .endProgram = [this] { ++m_ends; },
        });
    };
    const auto present = [] { return test::storedNumber("Present") == 1; };

    newWindow();
    m_window->start();
    EXPECT_FALSE(test::settingsKeyExists());
    EXPECT_TRUE(QTest::qWaitFor(present));
    EXPECT_EQ(test::storedNumber("Sort"), OPT_AS_SEARCHED);
    EXPECT_EQ(test::storedNumber("DoNetscape"), OPT_NO);
    EXPECT_EQ(test::storedNumber("Width"), std::lround(m_window->placement().width()));
    EXPECT_EQ(test::storedNumber("Left"), std::lround(m_window->placement().left()));
    EXPECT_EQ(test::storedNumber("Top"), std::lround(m_window->placement().top()));

    subDeleteSettings();
    newWindow();
    m_window->load();
    EXPECT_FALSE(test::settingsKeyExists());
    EXPECT_TRUE(QTest::qWaitFor(present));
    EXPECT_FALSE(m_window->isVisible());

    subDeleteSettings();
    newWindow();
    m_window->start();
    modMain.SortMode = OPT_BY_URL;
    m_window->close();
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(present());
    EXPECT_EQ(test::storedNumber("Sort"), OPT_BY_URL);
    EXPECT_EQ(test::storedNumber("DoNetscape"), OPT_YES);
    EXPECT_EQ(test::storedNumber("Tray"), OPT_NOTHING);
}

TEST_F(MainWindowTest, WithoutANotificationAreaTheTrayModeLeavesTheWindowOnTheTaskbar) {
    startWindow();  // the offscreen platform has no system tray
    enter("\\mt");
    // The minimize button reaches the window as this change of state.
    m_window->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(m_window->isMinimized());
    EXPECT_TRUE(m_window->isVisible());
    m_window->showNormal();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->frameGeometry().height(), 55);
}

TEST_F(MainWindowTest, MinimizingToTheTrayHidesTheWindowAndADoubleClickBringsItBack) {
    test::TrayRecord tray;
    frmMain& window = startWindow(test::recordingTrayFactory(tray));
    EXPECT_FALSE(tray.icon.pixmap(16).isNull());
    window.placement().setWidth(6000.0F);
    window.move(20, 10);
    const QRect before = window.frameGeometry();

    modMain.TrayMode = OPT_NOTHING;
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(tray.adds, 0);
    window.showNormal();

    modMain.TrayMode = OPT_TRAY;
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(tray.added);
    EXPECT_FALSE(window.isVisible());
    tray.doubleClick();
    QCoreApplication::processEvents();  // a late report of the minimize must not hide it again
    EXPECT_FALSE(tray.added);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.frameGeometry(), before);
}

// A window manager that places the restored window anew, as a new window, and says so only
// once it is on the screen.
TEST_F(MainWindowTest, ARestoredWindowThatTheWindowManagerPlacesElsewhereGoesBackToItsPlace) {
    test::TrayRecord tray;
    frmMain& window = startWindow(test::recordingTrayFactory(tray));
    window.move(40, 30);
    QCoreApplication::processEvents();
    const QPoint place = window.geometry().topLeft();
    modMain.TrayMode = OPT_TRAY;
    window.setWindowState(Qt::WindowMinimized);
    tray.doubleClick();

    const auto placedBy = [&](QPoint elsewhere) {
        window.windowHandle()->setPosition(elsewhere);
        QCoreApplication::processEvents();
        return window.geometry().topLeft();
    };
    EXPECT_EQ(placedBy({363, 390}), place);
    // A window manager that insists is not fought without end.
    EXPECT_EQ(placedBy({363, 390}), place);
    EXPECT_EQ(placedBy({363, 390}), place);
    EXPECT_EQ(placedBy({363, 390}), QPoint(363, 390));
    EXPECT_EQ(placedBy({100, 100}), QPoint(100, 100));
}

TEST_F(MainWindowTest, ATrayThatCannotShowTheIconLeavesTheWindowReachable) {
    test::TrayRecord tray;
    tray.available = false;
    frmMain& window = startWindow(test::recordingTrayFactory(tray));
    modMain.TrayMode = OPT_TRAY;
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(tray.adds, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, EnterWithMinimizeToTrayHidesTheWindowReadyWithAnEmptySearchBar) {
    test::TrayRecord tray;
    frmMain& window = startWindow(test::recordingTrayFactory(tray));
    const std::optional<int32_t> storedWidth = test::storedNumber("Width");
    window.placement().setWidth(6000.0F);
    modMain.TrayMode = OPT_TRAY;
    modMain.LaunchMode = OPT_MINIMIZE;
    enter("daily");
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(m_opener.opened.size(), 1U);
    EXPECT_TRUE(tray.added);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(list()->isHidden());
    EXPECT_TRUE(input()->text().isEmpty());

    // Closing while hidden, as at log-off, takes the icon away before the end.
    window.close();
    EXPECT_FALSE(tray.added);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(test::storedNumber("Launch"), OPT_MINIMIZE);
    // A minimized window leaves its place as stored before.
    ASSERT_TRUE(storedWidth.has_value());
    EXPECT_NE(*storedWidth, 6000);
    EXPECT_EQ(test::storedNumber("Width"), storedWidth);
}

}  // namespace
}  // namespace wendrel
