#include "win32/preferences_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>

#include "platform/twips.h"
#include "support/found_stores.h"
#include "support/temporary_store.h"
#include "window/preferences_form.h"
#include "window/program_settings.h"

namespace wendrel {
namespace {

using win32::kAlternateCheckId;
using win32::kAlternateTextId;
using win32::kSearchOptionId;

// What the test does with the open dialog; the timer finds it once it is there and active, or
// after a bounded wait, so that a dialog that never takes the foreground fails the test.
std::function<void(HWND)> g_whileOpen;
int g_ticksShown = 0;
constexpr int kTicksToBecomeActive = 250;

void CALLBACK actOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(win32::kPreferencesClass, L"Preferences");
    if (dialog == nullptr || !IsWindowVisible(dialog) || !g_whileOpen) {
        return;
    }
    if (GetForegroundWindow() != dialog && ++g_ticksShown < kTicksToBecomeActive) {
        return;
    }
    KillTimer(nullptr, timer);
    const std::function<void(HWND)> act = std::move(g_whileOpen);
    g_whileOpen = nullptr;
    act(dialog);
}

class Win32PreferencesDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        modMain.SearchMode = OPT_BY_URL;
        modMain.TrayMode = OPT_TRAY;
        modMain.DoMSIE = OPT_YES;
        modMain.DoOperaEx = OPT_NO;
        modMain.MSIEMain = u"C:\\Favorites\\";
        modMain.MSIEAlt = u"D:\\Old";
        modMain.OperaAlt = u" spaced ";
        modMain.BrowserSwitches = {};
        modMain.ShowIcons = OPT_YES;
        modMain.ShowIconsChosen = false;
        modMain.EveryWord = OPT_NO;
        modMain.EveryWordChosen = false;
        modMain.LeftOut = {};
        modMain.LeftOutChosen = false;
        preferencesProfiles = [] { return test::foundStores(); };
    }
    void TearDown() override { preferencesProfiles = nullptr; }

    // Opens the dialog, acts on it once it shows, and returns when it has closed.
    void open(std::function<void(HWND)> whileOpen, HWND mainWindow = nullptr) {
        g_whileOpen = std::move(whileOpen);
        g_ticksShown = 0;
        SetTimer(nullptr, 0, 20, actOnDialog);
        win32::showModalPreferences(mainWindow, LoadIconA(nullptr, IDI_APPLICATION));
        EXPECT_FALSE(g_whileOpen) << "the dialog never showed";
    }

    static void key(HWND dialog, WPARAM virtualKey) {
        PostMessageW(GetFocus() != nullptr ? GetFocus() : dialog, WM_KEYDOWN, virtualKey, 1);
    }

    static std::u16string windowTextOf(HWND control) {
        std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
        GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()),
                       static_cast<int>(text.size()));
        text.resize(text.size() - 1);
        return text;
    }

    test::TemporaryStore m_store;
};

TEST_F(Win32PreferencesDialogTest, OpensFilledWithTheFocusOnOkAndEnterPressesIt) {
    open([](HWND dialog) {
        EXPECT_EQ(GetForegroundWindow(), dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        EXPECT_EQ(SendDlgItemMessageW(dialog, kSearchOptionId + 1, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(dialog, kAlternateCheckId, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kAlternateTextId)));
        RECT inside{};
        GetClientRect(dialog, &inside);
        EXPECT_EQ(inside.right, platform::twipsToPixels(6450.0F));
        EXPECT_EQ(inside.bottom, platform::twipsToPixels(7785.0F));
        // The Opera rows' Use boxes lie over the frame.
        HWND alternates = FindWindowExW(dialog, nullptr, L"Button", L"Alternates");
        bool frameBelow = false;
        for (HWND below = GetWindow(GetDlgItem(dialog, kAlternateCheckId + 5), GW_HWNDNEXT);
             below != nullptr; below = GetWindow(below, GW_HWNDNEXT)) {
            frameBelow = frameBelow || below == alternates;
        }
        EXPECT_TRUE(frameBelow);
        key(dialog, VK_RETURN);
    });
    // OK without edits: everything stays, but the alternate folder ends with a backslash.
    EXPECT_EQ(modMain.MSIEAlt, u"D:\\Old\\");
    EXPECT_EQ(modMain.OperaAlt, u" spaced ");
    EXPECT_EQ(modMain.SearchMode, OPT_BY_URL);
    EXPECT_EQ(modMain.TrayMode, OPT_TRAY);
    EXPECT_EQ(modMain.DoOperaEx, OPT_NO);
}

TEST_F(Win32PreferencesDialogTest, EscapeTheCloseBoxAndEnterOnCancelChangeNothing) {
    const std::vector<std::function<void(HWND)>> closings = {
        [](HWND dialog) { key(dialog, VK_ESCAPE); },
        [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); },
        [](HWND dialog) {
            SetFocus(GetDlgItem(dialog, IDCANCEL));
            key(dialog, VK_RETURN);
        },
    };
    for (size_t i = 0; i < closings.size(); ++i) {
        SCOPED_TRACE(i);
        open([&](HWND dialog) {
            SetDlgItemTextW(dialog, kAlternateTextId + 1, L"E:\\Edited");
            SendDlgItemMessageW(dialog, kSearchOptionId, BM_CLICK, 0, 0);
            closings[i](dialog);
        });
        EXPECT_EQ(modMain.MSIEAlt, u"D:\\Old");
        EXPECT_EQ(modMain.SearchMode, OPT_BY_URL);
    }
}

// Another window activated and the dialog activated again, the focus is back where it was.
TEST_F(Win32PreferencesDialogTest, ActivatedAgainTheFocusIsWhereItWas) {
    HWND focused = nullptr;
    open([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        HWND other =
            CreateWindowExW(0, L"Static", L"Other", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                            200, 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(other);
        SetForegroundWindow(dialog);
        focused = GetFocus();
        DestroyWindow(other);
        EXPECT_EQ(focused, GetDlgItem(dialog, IDCANCEL));
        key(dialog, VK_ESCAPE);
    });
    EXPECT_NE(focused, nullptr);
}

// The dialog opens centred on the main window, wherever that stands, and whole on the screen.
TEST_F(Win32PreferencesDialogTest, OpensCentredOnTheMainWindowInsideTheScreen) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const struct {
        const char* name;
        RECT window;  // left, top, right, bottom
        bool centred;
    } cases[] = {
        {"in the middle", {300, 350, 700, 405}, true},
        {"towards the right", {560, 330, 960, 385}, true},
        {"at the bottom right corner",
         {area.right - 200, area.bottom - 40, area.right + 200, area.bottom + 15},
         false},
        {"off the top left",
         {area.left - 300, area.top - 30, area.left + 100, area.top + 25},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND mainWindow = CreateWindowExW(
            0, L"Static", L"Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, c.window.left,
            c.window.top, c.window.right - c.window.left, c.window.bottom - c.window.top, nullptr,
            nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(mainWindow, nullptr);
        RECT mainPlace{};
        GetWindowRect(mainWindow, &mainPlace);
        RECT shown{};
        open(
            [&](HWND dialog) {
                GetWindowRect(dialog, &shown);
                key(dialog, VK_ESCAPE);
            },
            mainWindow);
        DestroyWindow(mainWindow);
        if (c.centred) {
            EXPECT_LE(std::abs((shown.left + shown.right) - (mainPlace.left + mainPlace.right)), 1);
            EXPECT_LE(std::abs((shown.top + shown.bottom) - (mainPlace.top + mainPlace.bottom)), 1);
        }
        EXPECT_GE(shown.left, area.left);
        EXPECT_GE(shown.top, area.top);
        EXPECT_LE(shown.right, area.right);
        EXPECT_LE(shown.bottom, area.bottom);
        // Over the main window, never at the screen's corner away from it.
        RECT overlap{};
        EXPECT_TRUE(IntersectRect(&overlap, &shown, &mainPlace));
    }
}

int stateImage(HWND list, int row) {
    return static_cast<int>(
        (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) &
         LVIS_STATEIMAGEMASK) >>
        12);
}

std::u16string cell(HWND list, int row, int column) {
    wchar_t text[300] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 300;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<const char16_t*>(text);
}

// Every store found has its row, ticked unless switched off; the encrypted one is greyed and
// cannot be switched on. Space switches the focused row, and OK gives a switch to the stores
// switched alone; Escape none.
TEST_F(Win32PreferencesDialogTest, TheBrowsersListSwitchesOnlyTheStoresChanged) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Escape");
        modMain.BrowserSwitches = {{test::kFoundStores[1], false}, {test::kFoundStores[3], true}};
        const StoreSwitches before = modMain.BrowserSwitches;
        open([ok](HWND dialog) {
            HWND list = GetDlgItem(dialog, win32::kBrowsersListId);
            EXPECT_TRUE(IsWindowVisible(list));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, win32::kNoBrowsersId)));
            ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
            EXPECT_EQ(cell(list, 0, 0), u"Firefox");
            EXPECT_EQ(cell(list, 1, 1), u"Personal");
            EXPECT_EQ(cell(list, 2, 2), test::kFoundStores[2]);
            EXPECT_EQ(cell(list, 4, 1), u"Zoë");
            EXPECT_EQ(cell(list, 4, 2),
                      u"Not readable (encrypted by the browser): " + test::kFoundStores[4]);
            EXPECT_EQ(
                (std::vector<int>{stateImage(list, 0), stateImage(list, 1), stateImage(list, 2),
                                  stateImage(list, 3), stateImage(list, 4)}),
                (std::vector<int>{2, 1, 2, 2, win32::kUnreadableStateImage}));
            // What a click on the greyed box asks for is refused.
            LVITEMW tick{};
            tick.stateMask = LVIS_STATEIMAGEMASK;
            tick.state = INDEXTOSTATEIMAGEMASK(2);
            SendMessageW(list, LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&tick));
            EXPECT_EQ(stateImage(list, 4), win32::kUnreadableStateImage);
            SetFocus(list);
            for (const int row : {0, 1, 4}) {
                LVITEMW focus{};
                focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
                focus.state = LVIS_FOCUSED | LVIS_SELECTED;
                SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&focus));
                SendMessageW(list, WM_KEYDOWN, VK_SPACE, 1);
                SendMessageW(list, WM_KEYUP, VK_SPACE, 1);
            }
            EXPECT_EQ(stateImage(list, 0), 1);
            EXPECT_EQ(stateImage(list, 1), 2);
            EXPECT_EQ(stateImage(list, 4), win32::kUnreadableStateImage);
            key(dialog, ok ? VK_RETURN : VK_ESCAPE);
        });
        EXPECT_EQ(modMain.BrowserSwitches, ok ? (StoreSwitches{{test::kFoundStores[0], false},
                                                               {test::kFoundStores[1], true},
                                                               {test::kFoundStores[3], true}})
                                              : before);
    }
}

TEST_F(Win32PreferencesDialogTest, WithNoProfileFoundTheFrameSaysSo) {
    preferencesProfiles = nullptr;
    open([](HWND dialog) {
        HWND label = GetDlgItem(dialog, win32::kNoBrowsersId);
        EXPECT_TRUE(IsWindowVisible(label));
        wchar_t text[64] = {};
        GetWindowTextW(label, text, 64);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)),
                  u"No browser profile was found.");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, win32::kBrowsersListId)));
        key(dialog, VK_RETURN);
    });
    EXPECT_TRUE(modMain.BrowserSwitches.empty());
}

// The newer options' boxes fill from the settings, and OK sets only those changed, as chosen;
// the left-out folders show one a line and come back as typed, blank lines dropped. Enter in
// their box adds a line, and Ctrl+Enter presses OK.
TEST_F(Win32PreferencesDialogTest, TheNewerOptionsAndTheLeftOutFoldersRoundTrip) {
    modMain.LeftOut = {u"Private", u" spaced "};
    open([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, win32::kOptionBoxId + 1, BM_GETCHECK, 0, 0),
                  BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(dialog, win32::kOptionBoxId + 3, BM_GETCHECK, 0, 0),
                  BST_UNCHECKED);
        EXPECT_EQ(windowTextOf(GetDlgItem(dialog, win32::kLeftOutId)), u"Private\r\n spaced ");
        key(dialog, VK_RETURN);
    });
    EXPECT_EQ(modMain.LeftOut, (std::vector<std::u16string>{u"Private", u" spaced "}));
    EXPECT_FALSE(modMain.LeftOutChosen);
    EXPECT_FALSE(modMain.ShowIconsChosen);
    EXPECT_FALSE(modMain.EveryWordChosen);

    open([](HWND dialog) {
        SendDlgItemMessageW(dialog, win32::kOptionBoxId + 3, BM_CLICK, 0, 0);
        HWND text = GetDlgItem(dialog, win32::kLeftOutId);
        SetWindowTextW(text, L"Private\r\n\r\n  \r\nDev/UI kit");
        SetFocus(text);
        SendMessageW(text, EM_SETSEL, 0, 0);
        // Enter adds a line, and leaves the dialog open.
        SendMessageW(text, WM_CHAR, u'\r', 1);
        EXPECT_TRUE(IsWindowVisible(dialog));
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(text, WM_KEYDOWN, VK_RETURN, 1);
    });
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(modMain.LeftOut, (std::vector<std::u16string>{u"Private", u"Dev/UI kit"}));
    EXPECT_TRUE(modMain.LeftOutChosen);
    EXPECT_EQ(modMain.EveryWord, OPT_YES);
    EXPECT_TRUE(modMain.EveryWordChosen);
    EXPECT_FALSE(modMain.ShowIconsChosen);
}

}  // namespace
}  // namespace wendrel
