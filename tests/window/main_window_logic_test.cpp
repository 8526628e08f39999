#include "window/main_window_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/native_path.h"
#include "search/result_entries.h"
#include "support/only_source.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "support/window_log_capture.h"
#include "window/program_settings.h"
#include "window/recording_main_view.h"
#include "window/search_hand_back.h"

namespace wendrel {
namespace {

using test::u16;
using test::u8;
using Calls = std::vector<std::string>;

class RecordingOpener : public platform::AddressOpener {
  public:
    std::vector<std::string> opened;
    void open(std::u16string_view address) override { opened.push_back(u8(address)); }
};

// A desktop's key that records what the logic holds and answers as told.
class RecordingGlobalKey : public platform::GlobalKey {
  public:
    std::vector<std::string> calls;
    Result answer = Result::Held;
    Result hold(const platform::KeyChord& chord) override {
        calls.push_back("hold " + u8(platform::keyChordText(chord)));
        return answer;
    }
    void release() override { calls.push_back("release"); }
};

// The logic on a recording view, searching a Favorites folder of the test's own.
class MainWindowLogicTest : public ::testing::Test {
  protected:
    MainWindowLogicTest() {
        m_view.logic = &m_logic;
        m_bookmarks.write("Favorites/Daily.url",
                          "[InternetShortcut]\r\nURL=http://daily.example/\r\n");
        m_bookmarks.write("Favorites/Weekly.url",
                          "[InternetShortcut]\r\nURL=http://week.example/\r\n");
        test::searchOnly(test::OnlySource::Favorites, m_bookmarks.programPath("Favorites") + u"\\");
    }

    // Types the text and presses Enter in the search bar; the calls that follow are the test's.
    void enter(std::string_view typed) {
        m_view.text = u16(typed);
        m_logic.txtInputKeyPress(13);
        ASSERT_TRUE(m_searches.finish(m_logic));
        m_view.calls.clear();
    }

    // A search that shows the two shortcuts, the first one selected.
    void showList() {
        enter("ly");
        ASSERT_TRUE(m_view.listVisible);
        ASSERT_EQ(m_view.entries.size(), 2U);
    }

    test::TemporaryStore m_store;
    test::TempFolder m_bookmarks;
    RecordingOpener m_opener;
    std::vector<std::string> m_copied;
    int m_ends = 0;
    RecordingGlobalKey m_key;
    std::vector<std::string> m_problems;
    test::RecordingMainView m_view;
    test::SearchHandBack m_searches;
    MainWindowLogic m_logic{
        m_view,
        MainWindowLogic::Desktop{
            .opener = &m_opener,
            .copyToClipboard = [this](std::u16string_view text) { m_copied.push_back(u8(text)); },
            .endProgram = [this] { ++m_ends; },
            .globalKey = &m_key,
            .reportProblem = [this](std::u16string_view line) { m_problems.push_back(u8(line)); },
            .wakeForSearch = m_searches.wake(),
        }};
};

TEST_F(MainWindowLogicTest, CommandsAskTheWindowForWhatTheyChangeAndNothingMore) {
    const struct {
        const char* typed;
        Calls calls;
        const char* textAfter;
    } cases[] = {
        {"\\SU", {"clearSearchText"}, ""},
        // The search bar is emptied only once the modal dialog has closed.
        {"\\p", {"preferences dialog", "clearSearchText"}, ""},
        {"", {}, ""},
        // The reset closes the window at once; the save finds nothing to do, not even the place.
        {"\\R", {"close"}, "\\R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_view.calls.clear();
        m_view.text = u16(c.typed);
        m_logic.txtInputKeyPress(13);
        EXPECT_EQ(m_view.calls, c.calls);
        EXPECT_EQ(u8(m_view.text), c.textAfter);
    }
    EXPECT_EQ(m_ends, 1);
}

TEST_F(MainWindowLogicTest, TheSearchBarActsOnEnterAlone) {
    m_view.text = u"\\su";
    modMain.SortMode = OPT_BY_NAME;
    for (const int16_t key : {0, 10, 32, 43, 45, 92, 115, -13}) {
        SCOPED_TRACE(key);
        m_logic.txtInputKeyPress(key);
    }
    EXPECT_EQ(m_view.calls, Calls{});
    EXPECT_EQ(modMain.SortMode, OPT_BY_NAME);
}

TEST_F(MainWindowLogicTest, CancelLeavesTheListInItsOrderAndThenClosesTheWindow) {
    showList();
    m_logic.cmdCancelClick();
    EXPECT_EQ(m_view.calls, (Calls{"clearSearchText", "showPreferences", "hideList",
                                   "searchInTabOrder", "focusSearchText"}));
    EXPECT_EQ(m_view.entries.size(), 2U);
    m_view.calls.clear();
    m_logic.cmdCancelClick();
    EXPECT_EQ(m_view.calls, (Calls{"close", "read place"}));
    EXPECT_EQ(m_ends, 1);
}

TEST_F(MainWindowLogicTest, TheListActsOnEnterPlusAndMinusAlone) {
    showList();
    // The shortcut's path as a person reads one here.
    EXPECT_EQ(u8(m_view.toolTip),
              u8(platform::shownPath(m_bookmarks.programPath("Favorites/Daily.url"))));
    for (const int16_t key : {0, 10, 32, 42, 44, 46, 61, 100, -43}) {
        SCOPED_TRACE(key);
        m_logic.cboResultKeyPress(key);
    }
    EXPECT_EQ(m_view.calls, Calls{});

    m_view.selected = 1;
    m_logic.cboResultKeyPress(43);
    EXPECT_EQ(m_copied, (std::vector<std::string>{"http://week.example/"}));
    EXPECT_EQ(m_view.calls, Calls{"events run"});
    m_view.calls.clear();
    m_logic.cboResultKeyPress(45);
    EXPECT_EQ(m_view.calls, Calls{});
    m_logic.cboResultKeyPress(13);
    EXPECT_EQ(m_opener.opened,
              (std::vector<std::string>{"http://week.example/", "http://week.example/"}));
    EXPECT_EQ(m_view.calls, (Calls{"clearSearchText", "searchInTabOrder", "events run", "hideList",
                                   "showPreferences", "focusSearchText"}));
    EXPECT_EQ(m_ends, 0);
}

TEST_F(MainWindowLogicTest, EnterWithTheMinimizeActionLeavesTheFocusWhereItWas) {
    showList();
    modMain.LaunchMode = OPT_MINIMIZE;
    test::WindowLogCapture log;
    m_logic.cboResultKeyPress(13);
    EXPECT_EQ(m_view.calls, (Calls{"clearSearchText", "searchInTabOrder", "minimize", "events run",
                                   "hideList", "showPreferences"}));
    EXPECT_EQ(log.lines(), (Calls{"$ Launching: http://daily.example/", "$ ...minimizing"}));
}

TEST_F(MainWindowLogicTest, TheQuitActionEndsTheProgramInsideTheLaunchAndNothingActsAfterwards) {
    showList();
    modMain.LaunchMode = OPT_QUIT;
    m_view.trayIconShown = true;
    test::WindowLogCapture log;
    m_logic.cboResultKeyPress(13);
    // Saved first, then the icon taken away, then the closing line; the list is never hidden.
    EXPECT_EQ(m_view.calls, (Calls{"clearSearchText", "searchInTabOrder", "close", "read place",
                                   "remove tray icon", "events run"}));
    EXPECT_EQ(log.lines(), (Calls{"$ Launching: http://daily.example/", "$ ...quitting",
                                  "- Ending WDL[v4.2] debug session"}));
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(m_logic.hasEnded());

    m_view.calls.clear();
    m_logic.cboResultKeyPress(13);
    m_logic.cboResultKeyPress(43);
    m_logic.cmdCancelClick();
    m_logic.cmdPreferenecesClick();
    m_view.text = u"\\p";
    m_logic.txtInputKeyPress(13);
    m_logic.unload();
    EXPECT_EQ(m_view.calls, Calls{});
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_opener.opened.size(), 1U);
}

TEST_F(MainWindowLogicTest, StartUpRunsInItsOrderAndWritesNoLogLine) {
    test::WindowLogCapture log;  // logging on, as a run before may have left it
    modMain.SearchMode = OPT_BY_BOTH;
    m_logic.formLoad();
    // The first run stores the place the window was given: read after everything else.
    ASSERT_GE(m_view.calls.size(), 4U);
    EXPECT_EQ(Calls(m_view.calls.begin(), m_view.calls.begin() + 4),
              (Calls{"caption", "layout", "prepare tray icon", "read place"}));
    EXPECT_EQ(u8(m_view.caption), "Wendrel v4.2");
    EXPECT_EQ(modMain.DebugMode, OPT_NOTHING);
    EXPECT_EQ(modMain.SearchMode, OPT_BY_NAME);
    EXPECT_EQ(log.lines(), Calls{});
}

TEST_F(MainWindowLogicTest, TheLayoutFollowsTheOuterWidthInTwips) {
    const struct {
        float width;
        MainLayout layout;
    } cases[] = {
        {4455.0F, {4355.0F, 3815.0F, 3715.0F, 4255.0F}},
        {6000.5F, {5900.5F, 5360.5F, 5260.5F, 5800.5F}},
        // Whole twips stay exact up to the float's 24 bits.
        {16777215.0F, {16777115.0F, 16776575.0F, 16776475.0F, 16777015.0F}},
        // A window narrower than the controls gets what the arithmetic gives.
        {300.0F, {200.0F, -340.0F, -440.0F, 100.0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        m_view.calls.clear();
        m_view.place.widthTwips = c.width;
        m_logic.formResize();
        EXPECT_EQ(m_view.calls, Calls{"layout"});
        EXPECT_EQ(m_view.height.client, 825.0F);
        EXPECT_EQ(m_view.height.outer, 825.0F);
        EXPECT_EQ(m_view.layout.frameWidth, c.layout.frameWidth);
        EXPECT_EQ(m_view.layout.preferencesLeft, c.layout.preferencesLeft);
        EXPECT_EQ(m_view.layout.inputWidth, c.layout.inputWidth);
        EXPECT_EQ(m_view.layout.resultWidth, c.layout.resultWidth);
    }
    // Maximized, and minimized without the tray setting, the window is left as it is.
    m_view.calls.clear();
    modMain.TrayMode = OPT_NOTHING;
    for (const MainView::WindowState state :
         {MainView::WindowState::Maximized, MainView::WindowState::Minimized}) {
        m_view.state = state;
        m_logic.formResize();
    }
    EXPECT_EQ(m_view.calls, Calls{});
}

// The frame is counted as at 96 dpi, 15 twips to its pixel: a window manager's frame that keeps
// its pixels while the toolkit scales the inside leaves the inside as high as at 1x, and a
// frame that scales with the screen (Windows) leaves the window 825 twips high.
TEST_F(MainWindowLogicTest, TheHeightCountsTheFrameAsAt96Dpi) {
    const struct {
        const char* screen;
        WindowFrameHeight frame;
        NormalHeight height;
    } cases[] = {
        {"no frame yet", {0.0F, 0.0F}, {825.0F, 825.0F}},
        {"25 px of frame at 1x", {25.0F, 375.0F}, {450.0F, 825.0F}},
        {"the same frame at 1.5x: 16 logical px", {25.0F, 240.0F}, {450.0F, 690.0F}},
        {"the same frame at 2x: 13 logical px", {25.0F, 195.0F}, {450.0F, 645.0F}},
        {"Windows at 144 dpi: 45 px, 10 twips each", {30.0F, 450.0F}, {375.0F, 825.0F}},
        {"Windows at 120 dpi: 37 px, 12 twips each", {29.6F, 444.0F}, {381.0F, 825.0F}},
        {"a frame taller than the window", {60.0F, 900.0F}, {-75.0F, 825.0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        m_view.frame = c.frame;
        m_logic.formResize();
        EXPECT_FLOAT_EQ(m_view.height.client, c.height.client);
        EXPECT_FLOAT_EQ(m_view.height.outer, c.height.outer);
    }
}

TEST_F(MainWindowLogicTest, AMinimizeWithTheTraySettingHidesTheWindowUntilADoubleClick) {
    modMain.TrayMode = OPT_TRAY;
    m_logic.trayDoubleClick();  // no icon yet: nothing to restore
    m_view.state = MainView::WindowState::Minimized;
    m_logic.formResize();
    EXPECT_EQ(m_view.calls, (Calls{"add tray icon", "hide"}));
    EXPECT_TRUE(m_logic.isInTray());

    // Whatever the platform reports while the window is hidden changes nothing.
    m_view.calls.clear();
    for (const MainView::WindowState state :
         {MainView::WindowState::Normal, MainView::WindowState::Minimized}) {
        m_view.state = state;
        m_logic.formResize();
    }
    EXPECT_EQ(m_view.calls, Calls{});

    m_view.state = MainView::WindowState::Minimized;
    m_view.focusShown = false;
    m_logic.trayDoubleClick();
    EXPECT_EQ(m_view.calls, (Calls{"events run", "show restored", "layout", "focusSearchText",
                                   "remove tray icon", "activate", "events run"}));
    EXPECT_FALSE(m_logic.isInTray());
    m_view.calls.clear();
    m_logic.trayDoubleClick();
    EXPECT_EQ(m_view.calls, Calls{});
}

TEST_F(MainWindowLogicTest, WithoutATrayIconTheWindowStaysMinimizedOnTheTaskbar) {
    modMain.TrayMode = OPT_TRAY;
    m_view.trayAvailable = false;
    m_view.state = MainView::WindowState::Minimized;
    m_logic.formResize();
    m_logic.formResize();
    // Each minimize tries the icon again; the window is never hidden without one.
    EXPECT_EQ(m_view.calls, (Calls{"add tray icon", "add tray icon"}));
    EXPECT_FALSE(m_logic.isInTray());

    // A launch that minimizes asks the window for an ordinary minimize then.
    m_view.calls.clear();
    m_view.state = MainView::WindowState::Normal;
    modMain.LaunchMode = OPT_MINIMIZE;
    showList();
    m_logic.cboResultKeyPress(45);
    EXPECT_EQ(m_view.calls, (Calls{"add tray icon", "minimize"}));
}

TEST_F(MainWindowLogicTest, ATrayThatGoesAwayLeavesTheWindowMinimizedOnTheTaskbar) {
    modMain.TrayMode = OPT_TRAY;
    m_view.state = MainView::WindowState::Minimized;
    m_logic.formResize();
    // While the icon is there, nothing happens.
    m_logic.trayMayHaveGone();
    EXPECT_EQ(m_view.calls, (Calls{"add tray icon", "hide"}));

    // The notification area ends: the window comes back minimized, and its minimized state
    // does not send it to a tray that is not there.
    m_view.calls.clear();
    m_view.trayIconShown = false;
    m_view.trayAvailable = false;
    m_logic.trayMayHaveGone();
    EXPECT_EQ(m_view.calls, (Calls{"remove tray icon", "show minimized", "add tray icon"}));
    EXPECT_FALSE(m_logic.isInTray());
    m_view.calls.clear();
    m_logic.trayMayHaveGone();
    m_logic.trayDoubleClick();
    EXPECT_EQ(m_view.calls, Calls{});

    // Restored from the taskbar, and a tray back: the next minimize goes there again.
    m_view.state = MainView::WindowState::Normal;
    m_logic.formResize();
    m_view.trayAvailable = true;
    m_view.calls.clear();
    m_view.state = MainView::WindowState::Minimized;
    m_logic.formResize();
    EXPECT_EQ(m_view.calls, (Calls{"add tray icon", "hide"}));
    EXPECT_TRUE(m_logic.isInTray());
}

TEST_F(MainWindowLogicTest, ALaunchThatMinimizesIntoTheTrayHidesTheWindowAtOnce) {
    modMain.TrayMode = OPT_TRAY;
    modMain.LaunchMode = OPT_MINIMIZE;
    showList();
    m_logic.cboResultKeyPress(13);
    EXPECT_EQ(m_view.calls, (Calls{"clearSearchText", "searchInTabOrder", "add tray icon", "hide",
                                   "events run", "hideList", "showPreferences"}));
    // Closed while hidden, as at log-off: hidden counts as minimized, so the save keeps the
    // place stored before; the icon goes before the end.
    m_view.calls.clear();
    m_view.closeWindow();
    EXPECT_EQ(m_view.calls, (Calls{"close", "remove tray icon", "events run"}));
    EXPECT_EQ(m_ends, 1);
}

// A second start, the global key and the desktop's requests bring the window forward the one
// way: from the tray as a double-click does, from the taskbar and from behind other windows
// with the keys in the search bar unless the shown control has them.
TEST_F(MainWindowLogicTest, BringingForwardRestoresFromWhereverTheWindowIs) {
    modMain.TrayMode = OPT_TRAY;
    m_view.state = MainView::WindowState::Minimized;
    m_logic.formResize();
    ASSERT_TRUE(m_logic.isInTray());
    m_view.calls.clear();
    m_view.focusShown = false;
    m_logic.bringForward();
    EXPECT_EQ(m_view.calls, (Calls{"events run", "show restored", "layout", "focusSearchText",
                                   "remove tray icon", "activate", "events run"}));
    EXPECT_FALSE(m_logic.isInTray());

    const struct {
        const char* where;
        MainView::WindowState state;
        bool focusShown;
        Calls calls;
    } cases[] = {
        {"minimized on the taskbar",
         MainView::WindowState::Minimized,
         true,
         {"restore minimized", "layout", "activate", "events run"}},
        {"behind another window", MainView::WindowState::Normal, true, {"activate", "events run"}},
        {"with the focus nowhere",
         MainView::WindowState::Normal,
         false,
         {"focusSearchText", "activate", "events run"}},
    };
    modMain.TrayMode = OPT_NOTHING;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        m_view.state = c.state;
        m_view.focusShown = c.focusShown;
        m_view.calls.clear();
        m_logic.bringForward();
        EXPECT_EQ(m_view.calls, c.calls);
        EXPECT_EQ(m_view.state, MainView::WindowState::Normal);
    }

    // A double-click on an icon that is not there, or anything after the end, does nothing.
    m_view.calls.clear();
    m_logic.trayDoubleClick();
    m_view.closeWindow();
    m_view.calls.clear();
    m_logic.bringForward();
    EXPECT_EQ(m_view.calls, Calls{});
}

// The global key brings the window forward from wherever it is, and sends a shown, active
// window away as a minimize does: into the tray when the tray setting asks for it.
TEST_F(MainWindowLogicTest, TheGlobalKeyBringsTheWindowForwardOrSendsItAway) {
    const struct {
        const char* where;
        MainView::WindowState state;
        bool active;
        int16_t TrayMode;
        Calls calls;
    } cases[] = {
        {"shown and active", MainView::WindowState::Normal, true, OPT_NOTHING, {"minimize"}},
        {"shown and active, tray",
         MainView::WindowState::Normal,
         true,
         OPT_TRAY,
         {"add tray icon", "hide"}},
        {"behind another window",
         MainView::WindowState::Normal,
         false,
         OPT_TRAY,
         {"activate", "events run"}},
        {"minimized",
         MainView::WindowState::Minimized,
         true,
         OPT_NOTHING,
         {"restore minimized", "layout", "activate", "events run"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        modMain.TrayMode = c.TrayMode;
        m_view.state = c.state;
        m_view.active = c.active;
        m_view.calls.clear();
        m_logic.globalKeyPressed();
        EXPECT_EQ(m_view.calls, c.calls);
        if (m_logic.isInTray()) {
            m_view.calls.clear();
            m_logic.globalKeyPressed();
            EXPECT_EQ(m_view.calls, (Calls{"events run", "show restored", "layout",
                                           "remove tray icon", "activate", "events run"}));
        }
    }
}

// The key is held once the window's start is over, the grab's round trips after the window has
// been drawn; a window closed before that holds none.
TEST_F(MainWindowLogicTest, TheKeyIsHeldOnceTheStartIsOver) {
    m_view.place.started = false;
    m_logic.formLoad();
    EXPECT_TRUE(m_key.calls.empty());
    m_view.place.endStart();
    EXPECT_EQ(m_key.calls, (std::vector<std::string>{"hold ctrl+alt+b"}));
    m_logic.unload();

    m_key.calls.clear();
    MainWindowLogic closedEarly(m_view, MainWindowLogic::Desktop{
                                            .opener = &m_opener,
                                            .copyToClipboard = {},
                                            .endProgram = {},
                                            .globalKey = &m_key,
                                            .reportProblem = {},
                                        });
    m_view.place.started = false;
    closedEarly.formLoad();
    closedEarly.unload();
    m_view.place.endStart();
    EXPECT_EQ(m_key.calls, (std::vector<std::string>{"release"}));
}

// The key of the settings is held at start-up and let go at the end; "\\key" sets another at
// once, "\\key" alone lets it go, and a key that cannot be held is told of once, on standard
// error and in the log, while the program runs on.
TEST_F(MainWindowLogicTest, TheKeyCommandHoldsTheKeyAtOnceAndTellsWhatCannotBeHeld) {
    test::WindowLogCapture log;
    m_logic.formLoad();
    EXPECT_EQ(m_key.calls, (std::vector<std::string>{"hold ctrl+alt+b"}));
    EXPECT_FALSE(modMain.GlobalKeyChosen);
    m_view.text = u"\\enable_debug";
    m_logic.txtInputKeyPress(13);

    const struct {
        const char* typed;
        platform::GlobalKey::Result answer;
        std::vector<std::string> keyCalls;
        const char* stored;
        const char* problem;  // empty: none
    } cases[] = {
        {"\\KEY Ctrl+Alt+Space",
         platform::GlobalKey::Result::Held,
         {"hold ctrl+alt+space"},
         "ctrl+alt+space",
         ""},
        {"\\key shift+f5",
         platform::GlobalKey::Result::TakenByAnother,
         {"hold shift+f5"},
         "shift+f5",
         "Global key not held: shift+f5 is held by another program"},
        {"\\key ctrl+nokey",
         platform::GlobalKey::Result::Held,
         {},
         "shift+f5",
         "Global key not held: ctrl+nokey names no key"},
        {"\\key f9",
         platform::GlobalKey::Result::NoSuchKey,
         {"hold f9"},
         "f9",
         "Global key not held: f9 is not on the keyboard"},
        {"\\key f9",
         platform::GlobalKey::Result::NoRoute,
         {"hold f9"},
         "f9",
         "Global key not held: f9 cannot be held on this desktop"},
        {"\\key", platform::GlobalKey::Result::Held, {"release"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_key.calls.clear();
        m_key.answer = c.answer;
        m_problems.clear();
        m_view.text = u16(c.typed);
        m_logic.txtInputKeyPress(13);
        EXPECT_EQ(m_key.calls, c.keyCalls);
        EXPECT_EQ(u8(modMain.GlobalKey), c.stored);
        EXPECT_TRUE(modMain.GlobalKeyChosen);
        EXPECT_TRUE(m_view.text.empty());
        if (*c.problem == '\0') {
            EXPECT_TRUE(m_problems.empty());
        } else {
            EXPECT_EQ(m_problems, (std::vector<std::string>{std::string("wendrel: ") + c.problem}));
            const std::vector<std::string> lines = log.lines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("! ") + c.problem), 1);
        }
    }

    // A blank after "\\key", or a word run on, is no command: it is searched for.
    for (const char* typed : {"\\key ", "\\keys", " \\key"}) {
        SCOPED_TRACE(typed);
        m_key.calls.clear();
        m_view.text = u16(typed);
        m_logic.txtInputKeyPress(13);
        EXPECT_TRUE(m_key.calls.empty());
    }

    m_key.calls.clear();
    m_view.closeWindow();
    EXPECT_EQ(m_key.calls, (std::vector<std::string>{"release"}));
}

// Started at login, the window waits behind its tray icon when the tray setting asks for it
// and an icon can be shown, else minimized on the taskbar.
TEST_F(MainWindowLogicTest, AStartAtLoginSendsTheWindowAwayAsAMinimizeDoes) {
    const struct {
        int16_t TrayMode;
        bool trayAvailable;
        Calls calls;
        bool inTray;
    } cases[] = {
        {OPT_TRAY, true, {"add tray icon", "hide"}, true},
        {OPT_TRAY, false, {"add tray icon", "minimize"}, false},
        {OPT_NOTHING, true, {"minimize"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TrayMode);
        modMain.TrayMode = c.TrayMode;
        m_view.trayAvailable = c.trayAvailable;
        m_view.state = MainView::WindowState::Normal;
        m_view.calls.clear();
        m_logic.startAway();
        EXPECT_EQ(m_view.calls, c.calls);
        EXPECT_EQ(m_logic.isInTray(), c.inTray);
        m_logic.bringForward();
        EXPECT_FALSE(m_logic.isInTray());
    }
}

}  // namespace
}  // namespace wendrel

namespace wendrel {
namespace {

// Types the text as the user does: the bar changes, and the logic is told.
void typeInto(test::RecordingMainView& view, MainWindowLogic& logic, std::string_view text) {
    view.text = u16(text);
    logic.txtInputChange();
}

TEST_F(MainWindowLogicTest, AnEditOfTheBarDropsTheSearchOfTheOlderText) {
    m_view.text = u"ly";
    m_logic.txtInputKeyPress(13);
    ASSERT_TRUE(m_logic.isSearching());
    typeInto(m_view, m_logic, "lyx");
    EXPECT_FALSE(m_logic.isSearching());
    m_view.calls.clear();
    // The dropped search's outcome, whenever it comes, shows nothing; Enter searches anew.
    enter("ly");
    EXPECT_TRUE(m_view.listVisible);
    EXPECT_EQ(m_logic.searchesShown(), 1);
}

TEST_F(MainWindowLogicTest, ANewerSearchSupersedesTheOneRunning) {
    m_view.text = u"ly";
    m_logic.txtInputKeyPress(13);
    m_view.text = u"Week";
    m_logic.txtInputKeyPress(13);
    ASSERT_TRUE(m_searches.finish(m_logic));
    EXPECT_EQ(m_logic.searchesShown(), 1);
    EXPECT_EQ(m_view.entryTexts(), (std::vector<std::string>{"Weekly  -  http://week.example/"}));
}

// The entries of the list shown stay as they are while the next search fills lists of its own,
// new ones or those an earlier search handed back, until that search is shown.
TEST_F(MainWindowLogicTest, TheShownListStaysWhileTheNextSearchFillsOtherLists) {
    const std::string daily = "Daily  -  http://daily.example/";
    const std::string weekly = "Weekly  -  http://week.example/";
    const struct {
        const char* searched;
        std::vector<std::string> shownAfter;
    } steps[] = {
        {"Daily", {daily}},      {"ly", {daily, weekly}},
        {"Week", {weekly}},      {"zzz", {weekly}},  // nothing found: the list shown stays
        {"ly", {daily, weekly}},
    };
    enter("Weekly");
    std::vector<std::string> shownBefore{weekly};
    // Built from the Results as the toolkit's list builds each entry it draws.
    const auto shownEntries = [this] {
        const ResultEntryList shown(m_logic.lists().Results, true);
        std::vector<std::string> texts;
        for (size_t i = 0; i < shown.size(); ++i) {
            texts.push_back(u8(shown.entry(i)));
        }
        return texts;
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.searched);
        m_view.text = u16(step.searched);
        m_logic.txtInputKeyPress(13);
        ASSERT_TRUE(m_searches.awaitFinished());
        EXPECT_EQ(shownEntries(), shownBefore);
        ASSERT_TRUE(m_searches.finish(m_logic));
        EXPECT_EQ(shownEntries(), step.shownAfter);
        shownBefore = step.shownAfter;
    }
}

TEST_F(MainWindowLogicTest, SearchingAsYouTypeTheListFollowsTheTextUnderTheBar) {
    modMain.SearchAsYouType = OPT_YES;
    const struct {
        const char* typed;
        bool typedList;
        std::vector<std::string> entries;
    } steps[] = {
        {"l", true, {"Daily  -  http://daily.example/", "Weekly  -  http://week.example/"}},
        {"we", true, {"Weekly  -  http://week.example/"}},
        // No match: the list goes, the text stays.
        {"wex", false, {"Weekly  -  http://week.example/"}},
        // A command is never searched as it is typed.
        {"\\su", false, {"Weekly  -  http://week.example/"}},
        {"dai", true, {"Daily  -  http://daily.example/"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        typeInto(m_view, m_logic, step.typed);
        ASSERT_TRUE(m_searches.finish(m_logic));
        EXPECT_EQ(m_view.typedListVisible, step.typedList);
        EXPECT_EQ(m_view.entryTexts(), step.entries);
        EXPECT_FALSE(m_view.listVisible);
        EXPECT_EQ(u8(m_view.text), step.typed);
        EXPECT_TRUE(std::find(m_view.calls.begin(), m_view.calls.end(), "focusList") ==
                    m_view.calls.end());
    }
    // An empty text closes the list and shows the bar as Escape on the list does.
    m_view.calls.clear();
    typeInto(m_view, m_logic, "");
    EXPECT_FALSE(m_logic.isSearching());
    EXPECT_EQ(m_view.calls, (Calls{"hideTypedList", "clearSearchText", "showPreferences",
                                   "searchInTabOrder", "focusSearchText"}));
    modMain.SearchAsYouType = OPT_NO;
}

TEST_F(MainWindowLogicTest, TheListThatFollowsTheTypingOpensOnEnterAndTakesTheKeysOnDown) {
    modMain.SearchAsYouType = OPT_YES;
    typeInto(m_view, m_logic, "ly");
    ASSERT_TRUE(m_searches.finish(m_logic));
    ASSERT_TRUE(m_view.typedListVisible);
    // Enter opens the highlighted entry and goes back to an empty bar.
    m_logic.txtInputKeyPress(13);
    EXPECT_EQ(m_opener.opened, (std::vector<std::string>{"http://daily.example/"}));
    EXPECT_FALSE(m_view.typedListVisible);
    EXPECT_TRUE(m_view.text.empty());

    // Down moves into the list, dropped down, where "-" opens the entry moved to.
    typeInto(m_view, m_logic, "ly");
    ASSERT_TRUE(m_searches.finish(m_logic));
    EXPECT_FALSE(m_logic.txtInputKeyDown(38));
    m_view.calls.clear();
    EXPECT_TRUE(m_logic.txtInputKeyDown(40));
    EXPECT_EQ(m_view.calls, (Calls{"hideTypedList", "searchOutOfTabOrder", "hidePreferences",
                                   "showList", "select 0", "focusList", "dropDown"}));
    m_view.selected = 1;
    m_logic.cboResultKeyPress(45);
    EXPECT_EQ(m_opener.opened.back(), "http://week.example/");
    EXPECT_EQ(u8(m_view.text), "ly");

    // Escape closes the list first, emptying the bar; the next one closes the window.
    m_logic.cmdCancelClick();
    typeInto(m_view, m_logic, "ly");
    ASSERT_TRUE(m_searches.finish(m_logic));
    m_logic.cmdCancelClick();
    EXPECT_FALSE(m_view.typedListVisible);
    EXPECT_TRUE(m_view.text.empty());
    EXPECT_EQ(m_ends, 0);
    modMain.SearchAsYouType = OPT_NO;
}

// Enter before the list has caught up with the typing shows the coming list as Enter does,
// and opens nothing unseen.
TEST_F(MainWindowLogicTest, EnterBeforeTheTypedListCameShowsItAsEnterDoes) {
    modMain.SearchAsYouType = OPT_YES;
    typeInto(m_view, m_logic, "we");
    m_logic.txtInputKeyPress(13);
    ASSERT_TRUE(m_searches.finish(m_logic));
    EXPECT_TRUE(m_view.listVisible);
    EXPECT_FALSE(m_view.typedListVisible);
    EXPECT_TRUE(m_opener.opened.empty());
    modMain.SearchAsYouType = OPT_NO;
}

// A typed word writes one search line a key to the log, each search's lines together.
TEST_F(MainWindowLogicTest, EachTypedKeysSearchWritesItsOwnLinesToTheLog) {
    modMain.SearchAsYouType = OPT_YES;
    test::WindowLogCapture log;
    for (const char* typed : {"w", "we", "wee"}) {
        typeInto(m_view, m_logic, typed);
    }
    ASSERT_TRUE(m_searches.finish(m_logic));
    // The superseded searches write theirs when they end: a bounded wait for them.
    const auto searchLines = [&] {
        const std::vector<std::string> lines = log.lines();
        return std::count(lines.begin(), lines.end(), "$ Searching by NAME");
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (searchLines() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(searchLines(), 3);
    modMain.SearchAsYouType = OPT_NO;
}

}  // namespace
}  // namespace wendrel
