#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "platform/browser_opener.h"
#include "platform/twips.h"
#include "search/result_entries.h"
#include "sources/known_profiles.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "win32/preferences_dialog.h"
#include "win32/single_instance.h"
#include "window/program_settings.h"

namespace wendrel {
namespace {

using win32::MainWindow;

// The native main window on the test's display, with a registry of the test's own.
class Win32MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_window.create());
        m_window.start(SW_SHOWNORMAL);
        pump();
    }

    HWND control(int id) const { return GetDlgItem(m_window.handle(), id); }

    // Runs the messages waiting for the program as its message loop does; true once the
    // program has asked to end.
    bool pump() {
        MSG message{};
        bool ended = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                ended = true;
                continue;
            }
            if (!m_window.preTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        return ended;
    }

    // Types the text into a control and presses Enter there, as the keyboard sends it.
    bool type(HWND target, const std::wstring& text, bool pressEnter = true) {
        for (const wchar_t c : text) {
            PostMessageW(target, WM_CHAR, c, 1);
        }
        if (pressEnter) {
            PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
        }
        bool ended = pump();
        // A search started runs on its own thread: its outcome's message is waited for.
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!ended && m_window.isSearching() && GetTickCount64() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            ended = pump();
        }
        return ended;
    }

    bool pressEscape(HWND target) {
        PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1);
        return pump();
    }

    // A control's place in twips in the window's inside.
    RECT placeInTwips(HWND child) const {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, m_window.handle(), reinterpret_cast<POINT*>(&place), 2);
        const auto twips = [](LONG pixels) {
            return static_cast<LONG>(platform::pixelsToTwips(static_cast<int>(pixels)));
        };
        return RECT{twips(place.left), twips(place.top), twips(place.right - place.left),
                    twips(place.bottom - place.top)};
    }

    test::TemporaryStore m_store;
    platform::ShellAddressOpener m_opener;
    platform::RegisteredBrowserOpener m_browsers;
    // No folders to find profiles below: the tests' searches read their own locations alone.
    KnownProfiles m_profiles{BrowserFolders{platform::DesktopSystem::Windows, u"", u"", u""}};
    MainWindow m_window{m_opener, m_browsers, m_profiles, nullptr};
};

TEST_F(Win32MainWindowTest, TheControlsStandAtTheirPlacesInTheirStackingOrder) {
    ASSERT_EQ(platform::twipsPerPixel(), 15.0F);
    m_window.placement().setWidth(6000.0F);
    pump();
    RECT outer{};
    GetWindowRect(m_window.handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 55);  // 825 twips
    const struct {
        int id;
        RECT twips;  // left, top, width, height
    } cases[] = {
        // The frame's top is -45; the controls stand in it, 135 below its top.
        {MainWindow::kFrameId, {0, -45, 5895, 480}},
        {MainWindow::kPreferencesId, {5355, 90, 465, 285}},
        {MainWindow::kInputId, {45, 90, 5265, 285}},
        {IDCANCEL, {2070, 90, 465, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const RECT place = placeInTwips(control(c.id));
        EXPECT_EQ(place.left, c.twips.left);
        EXPECT_EQ(place.top, c.twips.top);
        EXPECT_EQ(place.right, c.twips.right);
        EXPECT_EQ(place.bottom, c.twips.bottom);
    }
    EXPECT_EQ(placeInTwips(control(MainWindow::kResultId)).right, 5805);

    // Topmost first: the shown list covers the search bar, which covers Cancel.
    std::vector<int> stacking;
    for (HWND child = GetWindow(m_window.handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        stacking.push_back(GetDlgCtrlID(child));
    }
    EXPECT_EQ(stacking, (std::vector<int>{MainWindow::kPreferencesId, MainWindow::kResultId,
                                          MainWindow::kInputId, IDCANCEL, MainWindow::kFrameId}));
    EXPECT_FALSE(GetWindowLongPtrW(control(IDCANCEL), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(IsWindowVisible(control(MainWindow::kResultId)));
    EXPECT_EQ(GetFocus(), control(MainWindow::kInputId));
}

TEST_F(Win32MainWindowTest, EnterRunsTheTypedCommandAndEscapeEndsTheProgramSaving) {
    modMain.TrayMode = OPT_NOTHING;
    EXPECT_FALSE(type(control(MainWindow::kInputId), L"\\MT"));
    EXPECT_EQ(modMain.TrayMode, OPT_TRAY);
    EXPECT_EQ(GetWindowTextLengthW(control(MainWindow::kInputId)), 0);
    // A key other than Enter is only typed.
    EXPECT_FALSE(type(control(MainWindow::kInputId), L"\\mn", false));
    EXPECT_EQ(modMain.TrayMode, OPT_TRAY);
    EXPECT_EQ(GetWindowTextLengthW(control(MainWindow::kInputId)), 3);

    // Without a list, Escape presses Cancel, which closes the window: saved, then the end.
    EXPECT_TRUE(pressEscape(control(MainWindow::kInputId)));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wendrel", 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    DWORD tray = 0;
    DWORD size = sizeof tray;
    EXPECT_EQ(
        RegQueryValueExW(key, L"Tray", nullptr, nullptr, reinterpret_cast<BYTE*>(&tray), &size),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(tray, static_cast<DWORD>(OPT_TRAY));
}

// Sends the text, then Enter, from the keyboard: each key goes where Windows routes it.
void typeOnKeyboard(const std::wstring& text) {
    std::vector<INPUT> keys;
    const auto add = [&](WORD virtualKey, WORD character, DWORD flags) {
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = virtualKey;
        key.ki.wScan = character;
        key.ki.dwFlags = flags;
        keys.push_back(key);
    };
    for (const wchar_t c : text) {
        add(0, c, KEYEVENTF_UNICODE);
        add(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    }
    add(VK_RETURN, 0, 0);
    add(VK_RETURN, 0, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// A Preferences dialog opened by a stray Enter is closed again, and counted.
int g_preferencesOpened = 0;

void CALLBACK closeStrayPreferences(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND dialog = FindWindowW(win32::kPreferencesClass, nullptr)) {
        ++g_preferencesOpened;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

// Started at sign-in, away behind its tray icon or minimized, then brought forward by the key
// or by a second start: the keys typed reach the search bar.
struct AtLoginCase {
    const char* name;
    int16_t trayMode;
    bool byGlobalKey;
};

class Win32AtLoginTest : public Win32MainWindowTest,
                         public ::testing::WithParamInterface<AtLoginCase> {
  protected:
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wendrel", 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD present = 1;
        const auto tray = static_cast<DWORD>(GetParam().trayMode);
        RegSetValueExW(key, L"Present", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&present),
                       sizeof present);
        RegSetValueExW(key, L"Tray", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&tray),
                       sizeof tray);
        RegCloseKey(key);
        ASSERT_TRUE(m_window.create());
        m_window.start(SW_SHOWNORMAL, true);
        pump();
        g_preferencesOpened = 0;
        m_timer = SetTimer(nullptr, 0, 20, closeStrayPreferences);
    }

    void TearDown() override { KillTimer(nullptr, m_timer); }

    UINT_PTR m_timer = 0;
};

TEST_P(Win32AtLoginTest, BroughtForwardTheSearchBarTakesTheKeys) {
    ASSERT_FALSE(IsWindowVisible(m_window.handle()) && !IsIconic(m_window.handle()));
    if (GetParam().byGlobalKey) {
        PostMessageW(m_window.handle(), WM_HOTKEY, 1, 0);
    } else {
        ASSERT_TRUE(win32::SingleInstance::activateRunningCopy());
    }
    pump();
    ASSERT_TRUE(IsWindowVisible(m_window.handle()));
    ASSERT_FALSE(IsIconic(m_window.handle()));
    EXPECT_EQ(GetFocus(), control(MainWindow::kInputId));
    modMain.SortMode = OPT_BY_NAME;
    typeOnKeyboard(L"\\ss");
    for (int i = 0; i < 200 && modMain.SortMode != OPT_AS_SEARCHED && g_preferencesOpened == 0;
         ++i) {
        pump();
        Sleep(10);
    }
    EXPECT_EQ(g_preferencesOpened, 0);
    EXPECT_EQ(modMain.SortMode, OPT_AS_SEARCHED);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Win32AtLoginTest,
    ::testing::Values(AtLoginCase{"TrayByKey", OPT_TRAY, true},
                      AtLoginCase{"TrayBySecondStart", OPT_TRAY, false},
                      AtLoginCase{"MinimizedByKey", OPT_NOTHING, true},
                      AtLoginCase{"MinimizedBySecondStart", OPT_NOTHING, false}),
    [](const ::testing::TestParamInfo<AtLoginCase>& tested) { return tested.param.name; });

// Explorer starting anew forgets every icon and tells each window so: the window hidden in the
// tray puts its icon back and stays hidden behind it.
TEST_F(Win32MainWindowTest, ARestartedTaskbarGetsTheTrayIconBack) {
    modMain.TrayMode = OPT_TRAY;
    ShowWindow(m_window.handle(), SW_MINIMIZE);
    pump();
    ASSERT_FALSE(IsWindowVisible(m_window.handle()));
    ASSERT_TRUE(m_window.isTrayIconShown());

    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = m_window.handle();
    record.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    ASSERT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &record));

    PostMessageW(m_window.handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    pump();
    EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &record));
    EXPECT_FALSE(IsWindowVisible(m_window.handle()));
    EXPECT_TRUE(m_window.isTrayIconShown());
}

// Dragging an edge changes the width alone: the window tells the window manager that its height
// is fixed at 825 twips.
TEST_F(Win32MainWindowTest, TheTrackingSizeHoldsTheHeightAt825Twips) {
    MINMAXINFO sizes{};
    sizes.ptMinTrackSize = {10, 10};
    sizes.ptMaxTrackSize = {2000, 2000};
    SendMessageW(m_window.handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&sizes));
    EXPECT_EQ(sizes.ptMinTrackSize.y, 55);
    EXPECT_EQ(sizes.ptMaxTrackSize.y, 55);
    EXPECT_EQ(sizes.ptMinTrackSize.x, 10);
    EXPECT_EQ(sizes.ptMaxTrackSize.x, 2000);
}

// Dragged by an edge in Windows' own loop, the window keeps its height: the edge dragged up or
// down stays where the height puts it.
TEST_F(Win32MainWindowTest, DraggingAnEdgeKeepsTheHeight) {
    const struct {
        WPARAM edge;
        RECT dragged;
        RECT held;
    } cases[] = {
        {WMSZ_BOTTOM, {100, 200, 500, 300}, {100, 200, 500, 255}},
        {WMSZ_BOTTOMRIGHT, {100, 200, 640, 230}, {100, 200, 640, 255}},
        {WMSZ_TOP, {100, 150, 500, 255}, {100, 200, 500, 255}},
        {WMSZ_TOPLEFT, {40, 230, 500, 255}, {40, 200, 500, 255}},
        {WMSZ_RIGHT, {100, 200, 700, 255}, {100, 200, 700, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        RECT outer = c.dragged;
        EXPECT_TRUE(
            SendMessageW(m_window.handle(), WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&outer)));
        EXPECT_TRUE(EqualRect(&outer, &c.held));
    }
}

// Given another height from outside, as a window manager's resize does, the window takes the new
// width and gives itself its height back once the report is through.
TEST_F(Win32MainWindowTest, AHeightGivenFromOutsideIsGivenBack) {
    RECT before{};
    GetWindowRect(m_window.handle(), &before);
    ASSERT_EQ(before.bottom - before.top, 55);
    const int width = before.right - before.left + 120;
    for (const int height : {95, 40}) {
        SCOPED_TRACE(height);
        SetWindowPos(m_window.handle(), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT outer{};
        for (int i = 0; i < 200; ++i) {
            pump();
            GetWindowRect(m_window.handle(), &outer);
            if (outer.bottom - outer.top == 55) {
                break;
            }
            Sleep(10);
        }
        EXPECT_EQ(outer.bottom - outer.top, 55);
        EXPECT_EQ(outer.right - outer.left, width);
    }
}

// The drop-down part is as high as the entries it holds, up to eight rows, and as wide as the
// longest of them, up to the screen's width.
TEST_F(Win32MainWindowTest, TheDropDownFitsItsEntries) {
    HWND list = control(MainWindow::kResultId);
    const auto rowHeight = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rowHeight, 0);
    const auto dropDown = [&](size_t count, std::u16string_view longName) {
        BookmarkList results;
        for (size_t i = 0; i < count; ++i) {
            results.append(i == 0 ? longName : u"Entry", u"https://example.org/");
        }
        const ResultEntryList entries(results, true);
        m_window.replaceResultEntries(entries);
        m_window.setResultListVisible(true);
        SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
        pump();
        RECT shown{};
        SendMessageW(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&shown));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(list, &info);
        RECT dropped{};
        GetWindowRect(info.hwndList, &dropped);
        SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
        pump();
        return SIZE{dropped.right - dropped.left, dropped.bottom - dropped.top};
    };
    RECT field{};
    GetWindowRect(list, &field);
    const int fieldWidth = field.right - field.left;

    const SIZE four = dropDown(4, u"Short");
    EXPECT_GE(four.cy, 4 * rowHeight);
    EXPECT_LT(four.cy, 5 * rowHeight);
    EXPECT_EQ(four.cx, fieldWidth);
    const SIZE many = dropDown(40, u"Short");
    EXPECT_GE(many.cy, 8 * rowHeight);
    EXPECT_LT(many.cy, 9 * rowHeight);

    const std::u16string longName(120, u'W');
    const SIZE wide = dropDown(2, longName);
    BookmarkList one;
    one.append(longName, u"https://example.org/");
    const std::u16string entry = ResultEntryList(one, true).entry(0);
    HDC context = GetDC(list);
    const HGDIOBJ earlier =
        SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(context, reinterpret_cast<const wchar_t*>(entry.c_str()),
                          static_cast<int>(entry.size()), &text);
    SelectObject(context, earlier);
    ReleaseDC(list, context);
    EXPECT_GT(wide.cx, fieldWidth);
    EXPECT_GE(wide.cx, std::min<int>(text.cx, GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_LE(wide.cx, GetSystemMetrics(SM_CXSCREEN));
    const SIZE huge = dropDown(1, std::u16string(2000, u'W'));
    EXPECT_EQ(huge.cx, GetSystemMetrics(SM_CXSCREEN));
}

// The colours the screen shows inside a control's edges.
std::vector<COLORREF> coloursOnScreen(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> seen;
    for (LONG y = place.top + 2; y < place.bottom - 2; ++y) {
        for (LONG x = place.left + 2; x < place.right - 2; ++x) {
            const COLORREF colour = GetPixel(screen, x, y);
            if (std::find(seen.begin(), seen.end(), colour) == seen.end()) {
                seen.push_back(colour);
            }
        }
    }
    ReleaseDC(nullptr, screen);
    return seen;
}

// Widened, the window moves the Pref button and shows it at its new place at once: its
// caption is drawn there, in the buttons' text colour over their face, not the bare face of
// the frame behind it (whose edges are drawn in the shadow and highlight colours).
TEST_F(Win32MainWindowTest, TheMovedPrefButtonIsDrawnAtItsNewPlace) {
    HWND button = control(MainWindow::kPreferencesId);
    const auto captionShown = [button] {
        const std::vector<COLORREF> colours = coloursOnScreen(button);
        return std::find(colours.begin(), colours.end(), GetSysColor(COLOR_BTNTEXT)) !=
                   colours.end() &&
               std::find(colours.begin(), colours.end(), GetSysColor(COLOR_BTNFACE)) !=
                   colours.end();
    };
    for (const float width : {6000.0F, 9000.0F, 7000.0F}) {
        SCOPED_TRACE(width);
        m_window.placement().setWidth(width);
        // The display shows the drawing a moment later: a bounded wait for it.
        bool shown = false;
        for (int i = 0; i < 250 && !shown; ++i) {
            pump();
            Sleep(20);
            shown = captionShown();
        }
        EXPECT_TRUE(shown);
    }
}

// Maximized, the window gives the store the place and width of its normal state.
TEST_F(Win32MainWindowTest, AMaximizedWindowKeepsItsNormalPlaceForTheStore) {
    m_window.placement().setWidth(6000.0F);
    m_window.placement().setLeft(1500.0F);
    m_window.placement().setTop(1800.0F);
    pump();
    ShowWindow(m_window.handle(), SW_MAXIMIZE);
    pump();
    ASSERT_TRUE(IsZoomed(m_window.handle()));
    EXPECT_EQ(m_window.placement().width(), 6000.0F);
    EXPECT_EQ(m_window.placement().left(), 1500.0F);
    EXPECT_EQ(m_window.placement().top(), 1800.0F);
    ShowWindow(m_window.handle(), SW_RESTORE);
    pump();
}

// Searching as the text is typed in a Netscape file of 100,000 bookmarks, every one of which the
// first letter matches.
class Win32TypedListTest : public Win32MainWindowTest {
  protected:
    static constexpr int kBookmarks = 100000;

    void SetUp() override {
        Win32MainWindowTest::SetUp();
        std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
        char line[96];
        for (int i = 0; i < kBookmarks; ++i) {
            std::snprintf(line, sizeof line,
                          "<DT><A HREF=\"https://example.org/%06d\">Page %06d</A>\n", i, i);
            file += line;
        }
        file += "</DL><p>\n";
        m_bookmarks.write("bookmarks.html", file);
        modMain.DoMSIE = modMain.DoMSIEEx = modMain.DoNetscapeEx = OPT_NO;
        modMain.DoOpera = modMain.DoOperaEx = OPT_NO;
        modMain.DoNetscape = OPT_YES;
        modMain.NetscapeMain = m_bookmarks.programPath("bookmarks.html");
        modMain.SearchAsYouType = OPT_YES;
    }

    void TearDown() override { modMain.SearchAsYouType = OPT_NO; }

    static std::wstring entryOf(int i) {
        wchar_t entry[64];
        std::swprintf(entry, 64, L"Page %06d  -  https://example.org/%06d", i, i);
        return entry;
    }

    // The list under the search bar: the window's popup list box.
    HWND typedList() const {
        struct Search {
            HWND owner;
            HWND found;
        } search{m_window.handle(), nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) {
                auto* s = reinterpret_cast<Search*>(data);
                wchar_t name[32] = {};
                GetClassNameW(window, name, 32);
                if (GetWindow(window, GW_OWNER) == s->owner && lstrcmpiW(name, L"ListBox") == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Types a letter into the search bar, a message sent to the window from another thread
    // meanwhile; true once the window has answered it.
    bool typeLetterAnswering() {
        DWORD_PTR answer = 1;
        bool answered = false;
        std::atomic<bool> done = false;
        PostMessageW(control(MainWindow::kInputId), WM_CHAR, L'p', 1);
        std::thread sender([&] {
            answered = SendMessageTimeoutW(m_window.handle(), WM_NULL, 0, 0, SMTO_NORMAL, 20000,
                                           &answer) != 0;
            done = true;
        });
        type(control(MainWindow::kInputId), L"", false);
        // The sender's message is waited for, within its own bound.
        while (!done) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            pump();
        }
        sender.join();
        pump();
        return answered && answer == 0;
    }

    test::TempFolder m_bookmarks;
};

// A key that matches every bookmark shows the first eight entries under the bar, and the window
// answers: the list of Windows' own is not filled with every entry at each key.
TEST_F(Win32TypedListTest, TypingShowsTheFirstEntriesAndTheWindowAnswers) {
    ASSERT_TRUE(typeLetterAnswering());
    HWND list = typedList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::wstring row(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
        EXPECT_EQ(row, entryOf(i));
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(control(MainWindow::kResultId)));
    EXPECT_LT(SendMessageW(control(MainWindow::kResultId), CB_GETCOUNT, 0, 0), kBookmarks);
}

// Down from the bar moves into the whole list, dropped down, where Down reaches the ninth entry,
// beyond the eight shown under the bar, and "+" copies its address.
TEST_F(Win32TypedListTest, DownAfterTypingReachesTheWholeList) {
    ASSERT_TRUE(typeLetterAnswering());
    HWND result = control(MainWindow::kResultId);
    PostMessageW(control(MainWindow::kInputId), WM_KEYDOWN, VK_DOWN, 1);
    pump();
    ASSERT_TRUE(IsWindowVisible(result));
    EXPECT_FALSE(IsWindowVisible(typedList()));
    EXPECT_EQ(SendMessageW(result, CB_GETCOUNT, 0, 0), kBookmarks);
    EXPECT_TRUE(SendMessageW(result, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), result);
    for (int i = 0; i < 8; ++i) {
        PostMessageW(result, WM_KEYDOWN, VK_DOWN, 1);
        pump();
    }
    EXPECT_EQ(SendMessageW(result, CB_GETCURSEL, 0, 0), 8);
    PostMessageW(result, WM_CHAR, L'+', 1);
    pump();
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(text, L"https://example.org/000008");
}

}  // namespace
}  // namespace wendrel
