#include "win32/preferences_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/twips.h"
#include "support/temporary_store.h"
#include "window/program_settings.h"

namespace wendrel {
namespace {

using win32::kAlternateCheckId;
using win32::kAlternateTextId;
using win32::kSearchOptionId;

// What the test does with the open dialog; the timer finds it once it is there.
std::function<void(HWND)> g_whileOpen;

void CALLBACK actOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(win32::kPreferencesClass, L"Preferences");
    if (dialog == nullptr || !IsWindowVisible(dialog) || !g_whileOpen) {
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
    void open(std::function<void(HWND)> whileOpen) {
        g_whileOpen = std::move(whileOpen);
        SetTimer(nullptr, 0, 20, actOnDialog);
        win32::showModalPreferences(nullptr, LoadIconA(nullptr, IDI_APPLICATION));
        EXPECT_FALSE(g_whileOpen) << "the dialog never showed";
    }

    static void key(HWND dialog, WPARAM virtualKey) {
        PostMessageW(GetFocus() != nullptr ? GetFocus() : dialog, WM_KEYDOWN, virtualKey, 1);
    }

    test::TemporaryStore m_store;
};

TEST_F(Win32PreferencesDialogTest, OpensFilledWithTheFocusOnOkAndEnterPressesIt) {
    open([](HWND dialog) {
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

}  // namespace
}  // namespace wendrel
