#pragma once

#include <string>

#include "settings/settings_store.h"
#include "window/main_layout.h"
#include "window/search_view.h"

namespace wendrel {

// What the main window's logic needs from the window a toolkit draws: the search bar and the
// result list that a search drives, and the window around them. Each toolkit implements it;
// the logic decides, the view only shows and reports.
class MainView : public virtual SearchView {
  public:
    // The window's state as the Resize handler tells them apart.
    enum class WindowState { Normal, Minimized, Maximized };

    virtual void setCaption(const std::u16string& caption) = 0;
    virtual WindowState currentWindowState() const = 0;
    // The window manager's frame around the window, top and bottom together; none while the
    // window has no frame yet.
    virtual WindowFrameHeight frameHeight() const = 0;
    // Gives the window its heights, and the frame, the Pref button, the search bar and the
    // result list the widths and the place of the layout, all in twips.
    virtual void applyLayout(const NormalHeight& height, const MainLayout& layout) = 0;

    // True while the result list covers the search bar.
    virtual bool isResultListShown() const = 0;
    // Shows or hides the result list's entries dropped down under the search bar, the
    // selected one highlighted, while the search bar keeps its text, its cursor and the keys.
    virtual void setTypedListVisible(bool visible) = 0;
    // Drops the shown result list's entries down, as Alt+Down does.
    virtual void dropDownResultList() = 0;
    // The position of the result list's selected entry; -1 when none is selected.
    virtual int selectedResultEntry() const = 0;
    // The text shown when the pointer rests on the result list, shown as plain text.
    virtual void setResultToolTip(const std::u16string& text) = 0;

    // Shows the Preferences dialog modally and returns when it has closed.
    virtual void showPreferencesDialog() = 0;
    // Minimizes the window as its minimize button does.
    virtual void minimizeWindow() = 0;
    // Hides the window, so that it leaves the taskbar and only the tray icon remains.
    virtual void hideWindow() = 0;
    // Puts the hidden window back into its normal state and shows it at its former place.
    virtual void showRestoredWindow() = 0;
    // Puts the minimized window back into its normal state on the screen, where it was.
    virtual void restoreMinimizedWindow() = 0;
    // Shows the hidden window minimized, on the taskbar, as its minimize button leaves it.
    virtual void showMinimizedWindow() = 0;
    // Brings the window to the front with the keyboard's input, as activating it by its
    // caption does.
    virtual void activateWindowByCaption() = 0;
    // True while the window is the one that takes the keyboard's input.
    virtual bool isWindowActive() const = 0;
    // False when the control with the focus is not shown, or no control has it.
    virtual bool isFocusShown() const = 0;
    // Closes the window; the close runs the logic's Unload handler.
    virtual void closeWindow() = 0;
    // Lets the window events that are waiting run, from inside a handler.
    virtual void letEventsRun() = 0;
    // The window's place and width in twips, as the settings store reads and sets them.
    virtual WindowPlacement& placement() = 0;

    // Fills the tray icon's record, once at start-up, for every later tray call.
    virtual void prepareTrayIcon() = 0;
    // Shows the tray icon; false when it cannot be shown, as without a notification area.
    virtual bool addTrayIcon() = 0;
    // True while the program's tray icon is shown; false once its notification area has gone.
    virtual bool isTrayIconShown() const = 0;
    // Takes the tray icon away; taking away an icon that is not shown changes nothing.
    virtual void removeTrayIcon() = 0;
};

}  // namespace wendrel
