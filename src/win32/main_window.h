#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/address_opener.h"
#include "platform/global_key.h"
#include "platform/tray_icon.h"
#include "win32/result_row_icons.h"
#include "window/main_view.h"
#include "window/main_window_logic.h"

namespace wendrel::win32 {

// The native main window: plain Windows controls at their design places, drawn and reported
// to the window logic. The controls are siblings in the window, stacked topmost first
// cmdPrefereneces, cboResult, txtInput, cmdCancel, then the frame frmFrame; cmdCancel has the
// ID IDCANCEL, so Escape presses it.
class MainWindow : public MainView {
  public:
    // The controls' IDs; cmdCancel's is IDCANCEL.
    static constexpr int kFrameId = 100;
    static constexpr int kPreferencesId = 101;
    static constexpr int kResultId = 102;
    static constexpr int kInputId = 103;
    // The message that tells the window a search's own thread has finished.
    static constexpr UINT kSearchFinishedMessage = WM_APP + 0x31;

    // The openers and the profiles outlive the window; the kept stores are shared with it.
    MainWindow(platform::ShellAddressOpener& opener, platform::BrowserOpener& browsers,
               KnownProfiles& profiles, std::shared_ptr<StoreCache> stores);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Creates the window and its controls, hidden; false when Windows refuses them.
    bool create();
    // Start-up in its fixed order, then shows the window with the focus in the search bar; a
    // start at login leaves it behind its tray icon, or minimized.
    void start(int showCommand, bool atLogin = false);
    // Handles what the keyboard sends to the search bar and the list before the controls see
    // it, then the dialog keys (Tab, Escape); true when the message has been dealt with.
    bool preTranslate(MSG& message);
    HWND handle() const { return m_window; }
    // True while a search runs whose outcome is still to be shown.
    bool isSearching() const { return m_logic.isSearching(); }

    std::u16string searchText() const override;
    void clearSearchText() override;
    void setSearchTextInTabOrder(bool inTabOrder) override;
    void focusSearchText() override;
    void replaceResultEntries(const ResultEntryList& entries) override;
    void setPreferencesButtonVisible(bool visible) override;
    void setResultListVisible(bool visible) override;
    void selectResultEntry(int index) override;
    void focusResultList() override;

    void setCaption(const std::u16string& caption) override;
    WindowState currentWindowState() const override;
    WindowFrameHeight frameHeight() const override;
    void applyLayout(const NormalHeight& normalHeight, const MainLayout& layout) override;
    bool isResultListShown() const override;
    void setTypedListVisible(bool visible) override;
    void dropDownResultList() override;
    int selectedResultEntry() const override;
    void setResultToolTip(const std::u16string& text) override;
    void showPreferencesDialog() override;
    void minimizeWindow() override;
    void hideWindow() override;
    void showRestoredWindow() override;
    void restoreMinimizedWindow() override;
    void showMinimizedWindow() override;
    void activateWindowByCaption() override;
    bool isWindowActive() const override;
    bool isFocusShown() const override;
    void closeWindow() override;
    void letEventsRun() override;
    WindowPlacement& placement() override { return m_placement; }
    void prepareTrayIcon() override;
    bool addTrayIcon() override;
    bool isTrayIconShown() const override;
    void removeTrayIcon() override;

  private:
    // The window's outer place and width in twips; while minimized or maximized, those of its
    // normal state.
    class Placement : public WindowPlacement {
      public:
        explicit Placement(MainWindow& window) : m_window(window) {}
        float top() const override;
        float left() const override;
        float width() const override;
        void setTop(float twips) override;
        void setLeft(float twips) override;
        void setWidth(float twips) override;
        bool isMinimized() const override;
        void whenPlaced(std::function<void()> action) override;
        void whenStarted(std::function<void()> action) override;

      private:
        RECT outerRect() const;
        MainWindow& m_window;
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // A tool of the tooltip control; without its subclass, the control's mouse messages are
    // relayed to it.
    void addToolTip(HWND control, const std::u16string& text, bool subclass = true);
    // Puts every entry into the list of Windows' own, once the whole list is wanted.
    void fillResultList();
    void fitDropDownToEntries(int widestText);
    void setDropDownHeight(int insideHeight);
    int iconSide() const;
    void redrawResultList();
    static LRESULT CALLBACK holdDropDownHeight(HWND list, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR data);
    void trayRestarted();
    // Shows the list that follows the typing under the search bar while it is wanted and the
    // window is shown, normal and active; else hides it.
    void placeTypedList();
    void fillTypedList();
    LRESULT takeSizeGiven(WINDOWPOS& place, WPARAM wParam);
    // Gives the normal window the outer height in pixels again, whatever size it was given.
    void holdHeight(int height);
    static void holdHeightWhileDragged(int edge, RECT& outer);

    platform::ShellAddressOpener& m_opener;
    std::unique_ptr<platform::GlobalKey> m_globalKey;
    MainWindowLogic m_logic;
    Placement m_placement{*this};
    std::unique_ptr<platform::NotifyIcon> m_tray;
    HICON m_icon = nullptr;
    HWND m_window = nullptr;
    HWND m_frmFrame = nullptr;
    HWND m_cmdPrefereneces = nullptr;
    HWND m_cboResult = nullptr;
    HWND m_txtInput = nullptr;
    HWND m_cmdCancel = nullptr;
    HWND m_toolTips = nullptr;
    HWND m_dropDownList = nullptr;
    // The first entries of the result list under the search bar, a popup that takes no focus.
    HWND m_typedList = nullptr;
    bool m_typedListWanted = false;
    // The entries of the last list; the list of Windows' own holds them only once it is shown,
    // and keeps the selection while it does, this one before.
    ResultEntryList m_entries;
    bool m_entriesInResultList = true;
    int m_selectedEntry = -1;
    // Set while the program itself writes the search bar, whose change is no user's edit.
    bool m_writingSearchText = false;
    int m_dropDownHeight = 0;
    HWND m_focusBeforeDeactivate = nullptr;
    bool m_inSizeReport = false;
    std::u16string m_resultToolTip;
    std::unique_ptr<ResultRowIcons> m_rowIcons;  // made with the window
};

}  // namespace wendrel::win32
