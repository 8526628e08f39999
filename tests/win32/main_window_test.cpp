#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "platform/browser_opener.h"
#include "platform/twips.h"
#include "search/result_entries.h"
#include "sources/known_profiles.h"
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
    // No folder to look in: no browser's profile.
    KnownProfiles m_profiles{BrowserFolders{platform::DesktopSystem::Windows, u"", u"", u""}};
    MainWindow m_window{m_opener, m_browsers, m_profiles};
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

// What the screen shows of a control: the number of colours in its rectangle.
int coloursOnScreen(HWND control) {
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
    return static_cast<int>(seen.size());
}

// Widened, the window moves the Pref button and shows it at its new place at once: its
// caption is drawn there, not the bare face of the frame behind it.
TEST_F(Win32MainWindowTest, TheMovedPrefButtonIsDrawnAtItsNewPlace) {
    HWND button = control(MainWindow::kPreferencesId);
    for (const float width : {6000.0F, 9000.0F, 7000.0F}) {
        SCOPED_TRACE(width);
        m_window.placement().setWidth(width);
        for (int i = 0; i < 20; ++i) {
            pump();
            Sleep(10);
        }
        EXPECT_GT(coloursOnScreen(button), 2);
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

}  // namespace
}  // namespace wendrel
