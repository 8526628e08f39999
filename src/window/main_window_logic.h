#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bookmarks/bookmark.h"
#include "platform/address_opener.h"
#include "window/commands.h"
#include "window/main_view.h"

namespace wendrel {

// The main window's behaviour, written once for every toolkit: the search bar's commands, the
// result list's keys and launching, and the Unload handler. A toolkit's window forwards its
// controls' events here and draws what the logic asks of its MainView.
class MainWindowLogic {
  public:
    // What the logic needs from the desktop besides the window.
    struct Desktop {
        platform::AddressOpener* opener = nullptr;  // not owned; outlives the logic
        // Empties the clipboard and puts the text on it.
        std::function<void(std::u16string_view text)> copyToClipboard;
        // Ends the program at once; runs last in the Unload handler.
        std::function<void()> endProgram;
    };

    MainWindowLogic(MainView& view, Desktop desktop);

    // The key handler of the search bar, with the typed key's character code: Enter (13) runs
    // a command or starts a search; every other key is left to the search bar.
    void txtInputKeyPress(int16_t KeyAscii);
    // The key handler of the result list: Enter (13) opens the selected address and returns to
    // the search bar, "+" (43) copies it, "-" (45) opens it and keeps the list.
    void cboResultKeyPress(int16_t KeyAscii);
    // The result list's selection handler: sets the list's tooltip for the selected entry.
    void cboResultClick();
    // Cancel, by click or Escape: leaves the result list, or closes the window.
    void cmdCancelClick();
    void cmdPreferenecesClick();

    // A search for the search bar's text, as Enter starts it for a text that is no command.
    void search();
    // The Unload handler: saves, removes the tray icon, writes the closing line, ends the
    // program. Runs at most once, whichever way the window is closed.
    void unload();

    // True once the Unload handler has ended the program: no handler acts any more.
    bool hasEnded() const { return m_ended; }
    // The Candidates and Results of the last search.
    const SearchLists& lists() const { return m_lists; }

  private:
    void txtInputEnter();
    void runCommand(const TypedCommand& command);
    void cboResultEnter();
    void cboResultPlus();
    void cboResultMinus();
    void subLaunch(const std::u16string& URL);
    std::optional<std::u16string> selectedURL() const;

    MainView& m_view;
    Desktop m_desktop;
    SearchLists m_lists;
    bool m_unloaded = false;
    bool m_ended = false;
};

}  // namespace wendrel
