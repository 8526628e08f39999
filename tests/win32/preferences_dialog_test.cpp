#include "win32/preferences_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/twips.h"
#include "settings/settings_variables.h"
#include "support/temporary_store.h"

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
    }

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
        EXPECT_EQ(inside.bottom, platform::twipsToPixels(3450.0F));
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
        {"towards the right", {560, 120, 960, 175}, true},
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

}  // namespace
}  // namespace wendrel
