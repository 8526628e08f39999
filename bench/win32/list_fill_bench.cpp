// Times, on the window's thread, what a finished search costs the Windows window: the result
// list's entries replaced and shown as the typing shows them (the list under the bar) and as
// Enter shows them (the whole list), for lists of the sizes given on the command line.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "platform/address_opener.h"
#include "platform/browser_opener.h"
#include "search/result_entries.h"
#include "sources/known_profiles.h"
#include "win32/main_window.h"

namespace {

using wendrel::BookmarkList;
using wendrel::ResultEntryList;
using wendrel::win32::MainWindow;

double nowMs() {
    static const double perMs = [] {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / perMs;
}

void pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

BookmarkList results(size_t count) {
    BookmarkList list;
    for (size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string digits(number.begin(), number.end());
        list.append(u"News page " + digits + u" of the daily paper",
                    u"https://news.example.org/articles/" + digits);
    }
    return list;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The window's calls as a typed search's outcome makes them, then the whole list as Enter's.
void measure(MainWindow& window, size_t count, int runs) {
    const BookmarkList list = results(count);
    std::vector<double> typed;
    std::vector<double> entered;
    for (int run = 0; run < runs; ++run) {
        window.setResultListVisible(false);
        window.setTypedListVisible(false);
        pump();
        const ResultEntryList entries(list, true);
        double start = nowMs();
        window.replaceResultEntries(entries);
        window.selectResultEntry(0);
        window.setTypedListVisible(true);
        typed.push_back(nowMs() - start);
        pump();
        window.setTypedListVisible(false);
        pump();
        start = nowMs();
        window.replaceResultEntries(entries);
        window.setResultListVisible(true);
        window.selectResultEntry(0);
        window.focusResultList();
        entered.push_back(nowMs() - start);
        pump();
    }
    std::printf("entries=%zu typed_median_ms=%.2f entered_median_ms=%.2f\n", count, median(typed),
                median(entered));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    wendrel::platform::ShellAddressOpener opener;
    wendrel::platform::RegisteredBrowserOpener browsers;
    wendrel::KnownProfiles profiles{
        wendrel::BrowserFolders{wendrel::platform::DesktopSystem::Windows, u"", u"", u""}};
    MainWindow window(opener, browsers, profiles, nullptr);
    if (!window.create()) {
        return 1;
    }
    ShowWindow(window.handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window.handle());
    pump();
    const int runs = 5;
    for (int i = 1; i < argc; ++i) {
        measure(window, static_cast<size_t>(std::strtoull(argv[i], nullptr, 10)), runs);
    }
    return 0;
}
