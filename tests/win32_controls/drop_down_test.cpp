#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bookmarks/bookmark_list.h"
#include "platform/browser_opener.h"
#include "search/result_entries.h"
#include "sources/known_profiles.h"
#include "support/temporary_store.h"
#include "win32/main_window.h"

namespace wendrel {
namespace {

using win32::MainWindow;

// The native main window drawn by the common controls' version 6, as the program's manifest
// asks, with a registry of the test's own.
class Win32ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_window.create());
        m_window.start(SW_SHOWNORMAL);
        pump();
    }

    HWND control(int id) const { return GetDlgItem(m_window.handle(), id); }

    void pump() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT && !m_window.preTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    test::TemporaryStore m_store;
    platform::ShellAddressOpener m_opener;
    platform::RegisteredBrowserOpener m_browsers;
    // No folder to look in: no browser's profile.
    KnownProfiles m_profiles{BrowserFolders{platform::DesktopSystem::Windows, u"", u"", u""}};
    MainWindow m_window{m_opener, m_browsers, m_profiles};
};

// The width a text takes in a control's font.
int textWidth(HWND control, const std::u16string& text) {
    HDC context = GetDC(control);
    const HGDIOBJ earlier =
        SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(context, reinterpret_cast<const wchar_t*>(text.c_str()),
                          static_cast<int>(text.size()), &extent);
    SelectObject(context, earlier);
    ReleaseDC(control, context);
    return extent.cx;
}

// Dropped down with up to eight entries, the list shows every row inside its client area,
// with no scroll bar, and its longest entry whole; with more, eight rows and a scroll bar.
TEST_F(Win32ControlsTest, TheDroppedDownListHoldsItsRowsWhole) {
    HWND list = control(MainWindow::kResultId);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    const auto rowHeight = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    const std::u16string longest = u"The longest entry of the list, with a wide tail WWWW";
    for (const size_t count : {1, 2, 3, 5, 8, 9, 20}) {
        SCOPED_TRACE(count);
        BookmarkList results;
        for (size_t i = 0; i < count; ++i) {
            results.append(i + 1 == count ? longest : u"Entry", u"https://example.org/");
        }
        const ResultEntryList entries(results, true);
        m_window.replaceResultEntries(entries);
        m_window.setResultListVisible(true);
        SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
        pump();
        RECT inside{};
        GetClientRect(info.hwndList, &inside);
        SCROLLBARINFO scrollBar{};
        scrollBar.cbSize = sizeof scrollBar;
        GetScrollBarInfo(info.hwndList, OBJID_VSCROLL, &scrollBar);
        const bool scrollBarShown = (scrollBar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
        const int rows = std::min<int>(static_cast<int>(count), 8);
        SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
        pump();
        EXPECT_GE(inside.bottom, rows * rowHeight);
        EXPECT_LT(inside.bottom, (rows + 1) * rowHeight);
        EXPECT_EQ(scrollBarShown, count > 8);
        if (count <= 8) {
            EXPECT_GE(inside.right, textWidth(list, entries.entry(count - 1)));
        }
    }
}

}  // namespace
}  // namespace wendrel
