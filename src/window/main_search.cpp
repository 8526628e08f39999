#include <memory>
#include <utility>

#include "actions/commands.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "search/result_entries.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"
#include "window/search_display.h"

namespace wendrel {

namespace {

constexpr int16_t kDownKey = 40;

// What a search's own thread fills and hands back. Its lists, once shown or dropped, go back
// for a later search to refill.
struct FinishedSearch {
    explicit FinishedSearch(std::shared_ptr<SpareLists> spareLists)
        : spare(std::move(spareLists)), lists(spare->take()) {}
    ~FinishedSearch() {
        guardStep([this] { spare->giveBack(std::move(lists)); });
    }
    FinishedSearch(const FinishedSearch&) = delete;
    FinishedSearch& operator=(const FinishedSearch&) = delete;

    std::shared_ptr<SpareLists> spare;
    SearchOutcome outcome;
    SearchLists lists;
};

}  // namespace

void MainWindowLogic::search() {
    startSearch(m_view.searchText(), ShownAs::Entered);
}

void MainWindowLogic::launchSearch() {
    if (m_ended) {
        return;
    }
    const std::u16string text = m_view.searchText();
    if (!text.empty() && !findCommand(text)) {
        startSearch(text, ShownAs::Launched);
        return;
    }
    m_searches.dropRunning();
    SearchOutcome none;
    showFinished(none, m_lists, ShownAs::Launched);
}

void MainWindowLogic::startSearch(const std::u16string& text, ShownAs as) {
    auto finished = std::make_shared<FinishedSearch>(m_spareLists);
    // Only the Results are shown: the shown search's Candidates are the new one's to refill, as
    // a search always reset them at its start.
    finished->lists.Candidates = std::move(m_lists.Candidates);
    m_searchedText = text;
    m_runningAs = as;
    m_searches.start(
        [finished, text, settings = currentSearchSettings(m_desktop.profiles, m_desktop.stores),
         logOn = debugModeOn()] {
            // Held, so that a search running beside another keeps its lines together.
            DebugLog log(logOn, DebugLog::Delivery::Held);
            finished->outcome = subSearch(text, settings, log, finished->lists);
            log.writeHeldLines();
        },
        [this, finished] { showFinished(finished->outcome, finished->lists, m_runningAs); });
}

void MainWindowLogic::searchFinished() {
    if (!m_ended) {
        m_searches.handBackFinished();
    }
}

// A search that found nothing leaves the Results of the one before, as a search always did.
void MainWindowLogic::showFinished(SearchOutcome& outcome, SearchLists& lists, ShownAs as) {
    // The lists swapped out go back with the finished search, the shown Results kept till now.
    if (&lists != &m_lists) {
        std::swap(m_lists.Candidates, lists.Candidates);
        if (outcome.found) {
            std::swap(m_lists.Results, lists.Results);
        }
    }
    m_searchedText.clear();
    ++m_searchesShown;
    if (as == ShownAs::Typed) {
        showTypedOutcome(outcome);
        return;
    }
    if (std::exchange(m_typedListShown, false)) {
        m_view.setTypedListVisible(false);
    }
    showSearchOutcome(outcome, m_lists, m_view,
                      as == ShownAs::Entered ? TextAfterNoMatch::Cleared : TextAfterNoMatch::Kept);
}

// The list follows the typing under the bar; a text that matches nothing takes it away.
void MainWindowLogic::showTypedOutcome(const SearchOutcome& outcome) {
    // The list's entries are the Results': they are replaced whenever the Results are.
    if (outcome.found) {
        m_view.replaceResultEntries(ResultEntryList(m_lists.Results, outcome.nameFirst));
    }
    if (!outcome.listFilled(m_lists)) {
        if (std::exchange(m_typedListShown, false)) {
            m_view.setTypedListVisible(false);
        }
        return;
    }
    m_view.selectResultEntry(0);
    m_typedListShown = true;
    m_view.setTypedListVisible(true);
}

bool MainWindowLogic::searchesAsYouType(const std::u16string& text) const {
    return modMain.SearchAsYouType == OPT_YES && !text.empty() && text.front() != u'\\';
}

void MainWindowLogic::txtInputChange() {
    if (m_ended || m_view.isResultListShown()) {
        return;
    }
    const std::u16string text = m_view.searchText();
    if (m_searches.isRunning() && text == m_searchedText) {
        return;
    }
    if (searchesAsYouType(text)) {
        startSearch(text, ShownAs::Typed);
        return;
    }
    // The search of an older text is dropped, and the list of one no longer follows.
    m_searches.dropRunning();
    m_searchedText.clear();
    if (modMain.SearchAsYouType != OPT_YES) {
        return;
    }
    if (text.empty()) {
        closeTypedList();
    } else if (std::exchange(m_typedListShown, false)) {
        m_view.setTypedListVisible(false);
    }
}

bool MainWindowLogic::txtInputKeyDown(int16_t KeyCode) {
    if (m_ended || KeyCode != kDownKey || !m_typedListShown) {
        return false;
    }
    enterTypedList();
    return true;
}

// Down from the bar: the list takes the keys, dropped down at the highlighted entry, as the
// list shown after Enter, where "+", "-" and Enter act on it.
void MainWindowLogic::enterTypedList() {
    m_searches.dropRunning();
    m_typedListShown = false;
    m_view.setTypedListVisible(false);
    const int selected = m_view.selectedResultEntry();
    m_view.setSearchTextInTabOrder(false);
    m_view.setPreferencesButtonVisible(false);
    m_view.setResultListVisible(true);
    m_view.selectResultEntry(selected < 0 ? 0 : selected);
    m_view.focusResultList();
    m_view.dropDownResultList();
}

void MainWindowLogic::closeTypedList() {
    m_searches.dropRunning();
    m_searchedText.clear();
    if (std::exchange(m_typedListShown, false)) {
        m_view.setTypedListVisible(false);
    }
    m_view.clearSearchText();
    m_view.setPreferencesButtonVisible(true);
    m_view.setSearchTextInTabOrder(true);
    m_view.focusSearchText();
}

}  // namespace wendrel
