#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "actions/commands.h"
#include "bookmarks/bookmark_list.h"
#include "platform/address_opener.h"
#include "platform/browser_opener.h"
#include "platform/global_key.h"
#include "search/search_run.h"
#include "search/search_threads.h"
#include "search/spare_lists.h"
#include "window/main_view.h"

namespace wendrel {

class KnownProfiles;  // sources/known_profiles.h
class StoreCache;     // search/store_cache.h

// The main window's behaviour, written once for every toolkit: a toolkit's window forwards its
// controls' events here and draws what the logic asks of its MainView.
class MainWindowLogic {
  public:
    // What the logic needs from the desktop besides the window.
    struct Desktop {
        platform::AddressOpener* opener = nullptr;  // not owned; outlives the logic
        // Opens a browser store's bookmark in its own browser; none leaves it to the opener.
        platform::BrowserOpener* browsers = nullptr;  // not owned; outlives the logic
        // The browsers' profiles the searches read and the launches open in; none, no store.
        KnownProfiles* profiles = nullptr;  // not owned; outlives the logic
        // The stores the program keeps between its searches, the desktop's among them; none,
        // each search reads every store afresh.
        std::shared_ptr<StoreCache> stores{};
        // Empties the clipboard and puts the text on it.
        std::function<void(std::u16string_view text)> copyToClipboard;
        // Ends the program at once; runs last in the Unload handler.
        std::function<void()> endProgram;
        // The key that reaches the program from anywhere; none on a desktop without one.
        platform::GlobalKey* globalKey = nullptr;  // not owned; outlives the logic
        // Tells the user of a problem the program runs on without: a line on standard error.
        std::function<void(std::u16string_view line)> reportProblem{};
        // Asks the window's thread to call searchFinished() soon; called from a search's own
        // thread, never once the logic has gone.
        std::function<void()> wakeForSearch{};
    };

    MainWindowLogic(MainView& view, Desktop desktop);

    // The Load handler: start-up in its fixed order. The window is shown once it returns; the
    // global key is held once the window's start is over.
    void formLoad();
    // The Resize handler, for every change of the window's size or state: lays the normal
    // window out, hides a minimized one behind the tray icon when the tray setting asks for it.
    void formResize();
    // A start at login, once start-up has run: the window goes behind its tray icon when the
    // tray setting asks for it, else it is minimized, until the key or a second start brings
    // it.
    void startAway();
    // A double-click on the tray icon: brings the hidden window back.
    void trayDoubleClick();
    // Brings the window forward from wherever it is, keys to the search bar unless the shown list
    // has them: the one way back for the tray, a second start and the desktop alike.
    void bringForward();
    // A press of the global key: brings the window forward, or, when it is shown and active,
    // sends it away as a minimize does.
    void globalKeyPressed();
    // The notification area may have ended: a window hidden behind a gone icon comes back
    // minimized on the taskbar, so it stays reachable.
    void trayMayHaveGone();
    // True while the window is hidden behind its tray icon.
    bool isInTray() const { return m_inTray; }

    // The key handler of the search bar, with the typed key's character code: Enter (13) runs
    // a command, opens the entry of the list that follows the typing, or starts a search;
    // every other key is left to the search bar.
    void txtInputKeyPress(int16_t KeyAscii);
    // The search bar's key-down handler, with the key's code: Down (40) moves into the list
    // that follows the typing. Returns true when the key was taken.
    bool txtInputKeyDown(int16_t KeyCode);
    // The search bar's text was changed by the user: a search of an older text is dropped;
    // searching as you type, the list follows the new text.
    void txtInputChange();
    // The key handler of the result list: Enter (13) opens the selected address and returns to
    // the search bar, "+" (43) copies it, "-" (45) opens it and keeps the list.
    void cboResultKeyPress(int16_t KeyAscii);
    // The result list's selection handler: sets the list's tooltip for the selected entry.
    void cboResultClick();
    // Cancel, by click or Escape: leaves the result list, or closes the window.
    void cmdCancelClick();
    void cmdPreferenecesClick();

    // A search for the search bar's text on a thread of its own; its outcome is shown unless a
    // newer search started or the text changed first.
    void search();
    // A search's own thread has finished: its outcome is shown, on the window's thread.
    void searchFinished();
    // True while a search runs whose outcome is still to be shown.
    bool isSearching() const { return m_searches.isRunning(); }
    // How many searches' outcomes have been shown, so that a caller can wait for the next.
    int searchesShown() const { return m_searchesShown; }
    // The desktop's request to search the search bar's text: searched as Enter would, unless it
    // is a command; with no list to show the text stays, and no earlier list stays shown.
    void launchSearch();
    // The Unload handler: saves, removes the tray icon, writes the closing line, ends the
    // program. Runs at most once, whichever way the window is closed.
    void unload();

    // True once the Unload handler has ended the program: no handler acts any more.
    bool hasEnded() const { return m_ended; }
    // The Candidates and Results of the last search shown; its Candidates go to the next
    // search to refill once that starts.
    const SearchLists& lists() const { return m_lists; }

  private:
    // The window's place as the settings store sees it: hidden in the tray counts as
    // minimized, however the window was hidden.
    class Placement : public WindowPlacement {
      public:
        explicit Placement(MainWindowLogic& logic) : m_logic(logic) {}
        float top() const override { return m_logic.m_view.placement().top(); }
        float left() const override { return m_logic.m_view.placement().left(); }
        float width() const override { return m_logic.m_view.placement().width(); }
        void setTop(float twips) override { m_logic.m_view.placement().setTop(twips); }
        void setLeft(float twips) override { m_logic.m_view.placement().setLeft(twips); }
        void setWidth(float twips) override { m_logic.m_view.placement().setWidth(twips); }
        bool isMinimized() const override {
            return m_logic.m_inTray || m_logic.m_view.placement().isMinimized();
        }
        void whenPlaced(std::function<void()> action) override {
            m_logic.m_view.placement().whenPlaced(std::move(action));
        }
        void whenStarted(std::function<void()> action) override {
            m_logic.m_view.placement().whenStarted(std::move(action));
        }

      private:
        MainWindowLogic& m_logic;
    };

    // Hides the window behind its tray icon when the tray setting asks for it and the icon can
    // be shown; false when the window stays where it is.
    bool minimizeToTray();
    // Minimizes the window, into the tray when the tray setting asks for it.
    void minimizeWindow();
    void restoreFromTray();
    void setGlobalKey(std::u16string_view keys);
    // Holds the key of the setting, or none when it is off. A key that cannot be held is told
    // of; that there is no way to hold one only when the user has just asked for a key.
    void holdGlobalKey(bool askedByUser);
    void reportKeyProblem(std::u16string_view keys, std::u16string_view problem);
    void txtInputEnter();
    void runCommand(const TypedCommand& command);
    void cboResultEnter();
    void cboResultPlus();
    void cboResultMinus();
    // Opens the bookmark, in its own browser when the settings ask for it, then applies the
    // launch action.
    void subLaunch(const Bookmark& bookmark);
    // How a finished search is shown: as Enter shows it, as the desktop's request does, or as
    // the list that follows the typing.
    enum class ShownAs { Entered, Launched, Typed };
    // Starts a search for the text with a snapshot of the settings taken now.
    void startSearch(const std::u16string& text, ShownAs as);
    void showFinished(SearchOutcome& outcome, SearchLists& lists, ShownAs as);
    void showTypedOutcome(const SearchOutcome& outcome);
    // Closes the list that follows the typing, emptying the search bar as Escape does.
    void closeTypedList();
    void enterTypedList();
    bool searchesAsYouType(const std::u16string& text) const;
    // One line of the debug log, while the settings switch it on.
    void writeLog(int16_t pType, std::u16string_view pString) const;
    std::optional<Bookmark> selectedBookmark() const;
    // Loads the user's switches of the stores found now.
    void loadStoreSwitches();

    MainView& m_view;
    Desktop m_desktop;
    Placement m_placement{*this};
    SearchLists m_lists;
    // Lists the searches shown or dropped hand back, for the next search to refill.
    std::shared_ptr<SpareLists> m_spareLists = std::make_shared<SpareLists>();
    // The text of the newest search started, while its outcome is to come.
    std::u16string m_searchedText;
    ShownAs m_runningAs = ShownAs::Entered;
    bool m_typedListShown = false;
    int m_searchesShown = 0;
    bool m_inLayout = false;
    bool m_inTray = false;
    bool m_unloaded = false;
    bool m_ended = false;
    // Last, so that its threads end before anything they hand back to.
    SearchThreads m_searches{[this] {
        if (m_desktop.wakeForSearch) {
            m_desktop.wakeForSearch();
        }
    }};
};

}  // namespace wendrel
