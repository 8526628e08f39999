// The icons of a shown result list on screen: a list of 100,000 bookmarks of a Firefox
// profile whose favicons.sqlite icons.sh grew, shown offscreen and dropped down, timed from the
// open list's first drawing to its first 20 rows' icons in place, a new list (other rows) each
// run:
//   wendrel-list-icons-bench FOLDER RUNS   (FOLDER holds places.sqlite and favicons.sqlite)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>

#include "ui/result_list_model.h"
#include "ui/shown_rows.h"

namespace {

constexpr size_t kPages = 100000;
constexpr size_t kSites = 1000;
constexpr int kRows = 20;

// As icon_lookup_bench.cpp grew the store.
std::u16string pageAddress(size_t page) {
    const std::string address = "https://site" + std::to_string(page % kSites) +
                                ".example/articles/" + std::to_string(page) + "?from=bookmarks";
    return {address.begin(), address.end()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1]) + "/places.sqlite")) {
        std::fprintf(stderr,
                     "usage: wendrel-list-icons-bench FOLDER RUNS (FOLDER with "
                     "places.sqlite and favicons.sqlite)\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    const wendrel::BookmarkSource* source = wendrel::internSource(
        {u"Firefox", u"bench", std::u16string(folder.begin(), folder.end()) + u"/places.sqlite"});

    QComboBox list;
    auto* model = new wendrel::ResultListModel(&list);
    list.setModel(model);
    wendrel::fetchIconsOfShownRows(list, *model);
    list.setMaxVisibleItems(kRows);
    // As the main window's list: its rows are of one height, never measured one by one.
    static_cast<QListView*>(list.view())->setUniformItemSizes(true);
    list.show();

    std::vector<double> times;
    std::vector<double> drawings;
    for (int run = 0; run < runs; ++run) {
        wendrel::BookmarkList results;
        const size_t first = static_cast<size_t>(run) * 7919 % kPages;
        for (size_t i = 0; i < kPages; ++i) {
            const size_t page = (first + i) % kPages;
            results.push_back({u"Page " + pageAddress(page), pageAddress(page), u"", source});
        }
        list.hidePopup();
        model->replaceEntries(wendrel::ResultEntryList(results, true),
                              {.show = true, .files = {}, .scale = 1});
        list.showPopup();
        // The open list's first drawing asks for its rows' icons.
        QElapsedTimer shown;
        shown.start();
        while (model->iconRowsAsked() < static_cast<size_t>(kRows) && shown.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        drawings.push_back(static_cast<double>(shown.nsecsElapsed()) / 1e6);
        shown.start();
        const auto allIn = [&] {
            for (int row = 0; row < kRows; ++row) {
                if (!model->hasIcon(row)) {
                    return false;
                }
            }
            return true;
        };
        while (!allIn() && shown.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        times.push_back(static_cast<double>(shown.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::sort(drawings.begin(), drawings.end());
    std::printf("the open list's first drawing: median %.2f ms, slowest %.2f ms\n",
                drawings[drawings.size() / 2], drawings.back());
    std::printf("first %d rows' icons after it: median %.2f ms, slowest %.2f ms, %d runs\n", kRows,
                times[times.size() / 2], times.back(), runs);
    return 0;
}
