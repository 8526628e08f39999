#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "platform/address_opener.h"
#include "platform/global_key.h"
#include "platform/tray_icon.h"
#include "settings/settings_store.h"
#include "window/main_view.h"
#include "window/main_window_logic.h"
#include "window/restored_place.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace wendrel {

// The main window: a one-line search bar that a search turns into the result list. Its
// controls carry their names as object names: frmFrame, cmdPrefereneces, cboResult, txtInput
// and cmdCancel. It draws them and forwards their events to the window logic. The settings
// store sees its place through placement(): a QWidget already has a width() in pixels, which
// the store's width() in twips must not hide.
class frmMain : public QWidget, public MainView {
  public:
    // What the window needs from the desktop, so that tests can watch it.
    struct Services {
        platform::AddressOpener* opener = nullptr;    // not owned; outlives the window
        platform::BrowserOpener* browsers = nullptr;  // not owned; outlives the window
        KnownProfiles* profiles = nullptr;            // not owned; outlives the window
        std::shared_ptr<StoreCache> stores{};         // the program's kept stores; none, afresh
        platform::TrayIconFactory makeTray;
        // Ends the program at once; runs last in the Unload handler.
        std::function<void()> endProgram;
        // Builds the key that reaches the program from anywhere, with what a press runs; none
        // builds no key.
        std::function<std::unique_ptr<platform::GlobalKey>(std::function<void()> onPressed)>
            makeGlobalKey{};
    };

    explicit frmMain(Services services);
    ~frmMain() override;

    enum class StartAs { Shown, AtLogin };
    // Start-up in its fixed order, then shows the window with the focus in the search bar; a
    // start at login leaves it behind its tray icon, or minimized.
    void start(StartAs as = StartAs::Shown);
    // Start-up without showing the window, for a start that the desktop's search asked for.
    void load();
    // Shows the loaded window for the first time, as start() does.
    void showFirstTime(StartAs as = StartAs::Shown);
    // True once the window has been shown, or sent to the tray at login.
    bool hasBeenShown() const { return m_shownOnce; }
    // Brings the window forward, showing it for the first time when it was only loaded.
    void comeForward();
    // The desktop's search handed over its text: brings the window forward, puts the text
    // into the search bar and searches it as Enter does, unless it is empty or a typed command.
    void launchSearch(const std::u16string& text);
    // The Unload handler: saves, removes the tray icon, writes the closing line, ends the
    // program. Runs at most once, whichever way the window is closed.
    void unload() { m_logic.unload(); }
    // True once the Unload handler has ended the program: no handler acts any more.
    bool hasEnded() const { return m_logic.hasEnded(); }
    // A search for the search bar's text, as Enter starts it for a text that is no command; its
    // outcome is shown once its thread hands it back.
    void search() { m_logic.search(); }
    // True while a search runs whose outcome is still to be shown.
    bool isSearching() const { return m_logic.isSearching(); }
    // How many searches' outcomes have been shown, so that a caller can wait for the next.
    int searchesShown() const { return m_logic.searchesShown(); }
    // Brings the window forward from the tray, the taskbar or behind other windows.
    void bringForward() { m_logic.bringForward(); }
    // The Candidates and Results of the last search shown.
    const SearchLists& lists() const { return m_logic.lists(); }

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
    void applyLayout(const NormalHeight& height, const MainLayout& layout) override;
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
    void prepareTrayIcon() override;
    bool addTrayIcon() override;
    bool isTrayIconShown() const override;
    void removeTrayIcon() override;

    // The window's place and width in twips, as the settings store reads and sets them.
    WindowPlacement& placement() override { return m_placement; }
    const WindowPlacement& placement() const { return m_placement; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class Placement : public WindowPlacement {
      public:
        explicit Placement(frmMain& window) : m_window(window) {}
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
        frmMain& m_window;
    };

    void buildControls();
    // The global key: the window logic's, once the window has been shown; before that, it
    // shows the window of a copy that the desktop's search started.
    void globalKeyPressed();
    bool closeDropDownOnEscape(QEvent& event);
    void buildTypedList();
    // Shows the list that follows the typing under the search bar while it is wanted and the
    // window is on the screen and active; a window left or minimized takes it away.
    void placeTypedList();
    void keepPlaceAfterRestore();

    void windowPlaced();
    void startIsOver();
    void frameMayHaveChanged();
    void applyWantedWidth();
    void watchFrameAfterShow();
    int frameExtraHeight() const;
    int frameExtraWidth() const;
    QRect outerPlaceForStore() const;

    Services m_services;
    std::unique_ptr<platform::GlobalKey> m_globalKey;
    MainWindowLogic m_logic;
    Placement m_placement{*this};
    std::unique_ptr<platform::TrayIcon> m_tray;
    QPoint m_placeBeforeTray;  // the place of the window's inside when it went to the tray
    RestoredPlace m_restoredPlace;
    int m_laidOutFrameExtra = 0;
    QMargins m_normalFrameMargins;  // the frame around the window in its normal state
    // For a short while after the window is shown again: the window manager may give back the
    // frame in a report that neither moves nor resizes the window, which no event tells of.
    QTimer m_frameWatch;
    // While the window is hidden behind its icon: whether the notification area is still there,
    // which Qt tells no program.
    QTimer m_trayWatch;
    int m_frameChecksLeft = 0;
    std::optional<int> m_wantedOuterWidth;  // pixels, until the frame around it is known
    // Until the system has placed the window: the stored edges, in pixels, and what waits for
    // the place.
    bool m_placed = false;
    bool m_shownOnce = false;
    std::optional<int> m_storedTop;
    std::optional<int> m_storedLeft;
    std::vector<std::function<void()>> m_whenPlaced;
    // Until the start is over: whether it waits for the window's first drawing, and what waits
    // for the end of the start.
    bool m_started = false;
    bool m_awaitingFirstDraw = false;
    std::vector<std::function<void()>> m_whenStarted;
    int m_appliedFrameExtraWidth = 0;

    QGroupBox* m_frmFrame = nullptr;
    QPushButton* m_cmdPrefereneces = nullptr;
    QComboBox* m_cboResult = nullptr;
    QLineEdit* m_txtInput = nullptr;
    // The result list's first entries under the search bar, taking no focus.
    static constexpr int kTypedListRows = 8;
    QListView* m_typedList = nullptr;
    bool m_typedListWanted = false;
    QPushButton* m_cmdCancel = nullptr;
};

}  // namespace wendrel
