#include "window_bench.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QLineEdit>

#include "bookmarks/bookmark_list.h"
#include "platform/address_opener.h"
#include "ui/main_window.h"

namespace wendrel::bench {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class NoOpener : public platform::AddressOpener {
  public:
    void open(std::u16string_view) override {}
};

// The main window, timing the stretch from the first entry handed to the list to the list
// shown, painted and focused.
class TimedWindow : public frmMain {
  public:
    using frmMain::frmMain;

    void replaceResultEntries(const ResultEntryList& entries) override {
        m_fillStart = Clock::now();
        frmMain::replaceResultEntries(entries);
        m_filled = true;
    }
    // Whether the search since the last question filled the list, as only one that found
    // something does.
    bool filledTheList() { return std::exchange(m_filled, false); }
    void focusResultList() override {
        frmMain::focusResultList();
        QCoreApplication::processEvents();
        m_fillMs = millisecondsSince(m_fillStart);
    }
    double takeFillMs() { return std::exchange(m_fillMs, 0.0); }

  private:
    Clock::time_point m_fillStart;
    double m_fillMs = 0.0;
    bool m_filled = false;
};

// The window loads and saves settings: never in the user's own store.
std::filesystem::path useThrowawayStore() {
    std::string folder = (std::filesystem::temp_directory_path() / "wendrel-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("wendrel-bench: no temporary folder for the store");
        std::exit(1);
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

}  // namespace

WindowTimes searchInWindow(int& argc, char** argv, const std::u16string& query, int runs,
                           const std::function<void()>& configure) {
    const std::filesystem::path store = useThrowawayStore();
    QApplication application(argc, argv);
    NoOpener opener;
    TimedWindow window(frmMain::Services{.opener = &opener, .makeTray = {}, .endProgram = [] {}});
    window.start();
    configure();
    auto* input = window.findChild<QLineEdit*>(QStringLiteral("txtInput"));
    WindowTimes times;
    for (int run = 0; run <= runs; ++run) {
        input->setText(QString::fromStdU16String(query));
        window.filledTheList();
        const Clock::time_point start = Clock::now();
        window.search();
        // The search runs on a thread of its own; its outcome is shown on this one.
        while (window.isSearching()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double total = millisecondsSince(start);
        const double fill = window.takeFillMs();
        if (run > 0) {  // the first run warms up
            times.searchMs.push_back(total - fill);
            times.fillMs.push_back(fill);
        }
    }
    const LastRunCounts counts = lastRunCounts(window.lists(), window.filledTheList());
    times.candidates = counts.candidates;
    times.results = counts.results;
    window.unload();
    std::filesystem::remove_all(store);
    return times;
}

}  // namespace wendrel::bench
