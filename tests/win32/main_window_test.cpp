#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/twips.h"
#include "settings/settings_variables.h"
#include "support/temporary_store.h"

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
        return pump();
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
    MainWindow m_window{m_opener};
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

}  // namespace
}  // namespace wendrel
