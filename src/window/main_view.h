#pragma once

#include "search/search_view.h"
#include "settings/settings_store.h"

namespace wendrel {

// What the main window's logic needs from the window a toolkit draws: the search bar and the
// result list that a search drives, and the window around them. Each toolkit implements it;
// the logic decides, the view only shows and reports.
class MainView : public virtual SearchView {
  public:
    // True while the result list covers the search bar.
    virtual bool isResultListShown() const = 0;
    // The position of the result list's selected entry; -1 when none is selected.
    virtual int selectedResultEntry() const = 0;
    // The text shown when the pointer rests on the result list, shown as plain text.
    virtual void setResultToolTip(const std::u16string& text) = 0;

    // Shows the Preferences dialog modally and returns when it has closed.
    virtual void showPreferencesDialog() = 0;
    // Minimizes the window as its minimize button does.
    virtual void minimizeWindow() = 0;
    // Closes the window; the close runs the logic's Unload handler.
    virtual void closeWindow() = 0;
    // Lets the window events that are waiting run, from inside a handler.
    virtual void letEventsRun() = 0;
    // The window's place and width in twips, as the settings store reads and sets them.
    virtual WindowPlacement& placement() = 0;

    // True while the program's tray icon is shown.
    virtual bool isTrayIconShown() const = 0;
    // Takes the tray icon away; taking away an icon that is not shown changes nothing.
    virtual void removeTrayIcon() = 0;
};

}  // namespace wendrel
