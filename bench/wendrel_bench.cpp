// Runs the program's real search over the sources it is given and prints what it measured.
//
//   wendrel-bench [--favorites DIR]... [--netscape FILE]... [--opera FILE]... --query TEXT
//                 [--search name|url|both] [--every-word] [--sort name|url|searched]
//                 [--runs N] [--window | --provider | --browsers HOME]
//                 [--kept [--change PATH | --first]]
//
// Up to two of each source (main, then alternate); only the sources given are enabled. One
// warm-up run, then N counted runs; the last line is
//   median_ms=<number> candidates=<n> results=<n> peak_rss_mib=<number>
// candidates and results count what the last run found (none when it found nothing).
// --every-word takes the query's words each on its own, as the setting EveryWord does.
// --window runs the same search inside the real main window (on the platform QT_QPA_PLATFORM
// names, offscreen for a machine without a display) and adds fill_ms=<number> before
// peak_rss_mib: the median time to fill, show and paint the result list. median_ms is then the
// search's own work, without that filling.
// --provider asks GNOME Shell's search provider for the query over a session bus of its own, as
// the shell does: median_ms is then the time from the result set asked to its answer read, the
// search and the bus between, details_ms that of the details of those results, asked next, and
// results the number of results given.
// --kept searches through one set of kept stores, which two warm-ups fill, and adds
// kept_mib=<number> text_mib=<number> (the memory the kept stores take, their fields' text).
// --change PATH changes one store before each counted run, so that with --kept it alone is read
// again: a plain file's times are set to now; a folder's first shortcut (in name order) is
// written anew with its own bytes; an SQLite database is held from the start as a running
// Firefox holds it (a process of its own, exclusive locking, changes left in the WAL) and one
// page's visit is committed, as Firefox records one. Each counted run begins once the whole
// reads that keep the stores have ended.
// --first instead gives each counted run kept stores of its own, empty, so that it times a
// first search through kept stores, the one that reads and keeps them.
// --browsers turns the Browsers step on over the profiles found below HOME (its .mozilla and
// .config folders, as on Linux), asked for at each search as the program asks; without it the
// step is off.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/thread_stacks.h"
#include "provider_bench.h"
#include "search/result_entries.h"
#include "search/search_run.h"
#include "search/store_cache.h"
#include "sources/known_profiles.h"
#include "store_change.h"
#include "window/program_settings.h"
#include "window/search_display.h"
#include "window/search_view.h"
#include "window_bench.h"

namespace {

using namespace wendrel;

// The search bar and the list as plain values: the same calls the main window receives.
class BenchView : public SearchView {
  public:
    explicit BenchView(std::u16string query) : m_query(std::move(query)) {}

    std::u16string searchText() const override { return m_query; }
    void clearSearchText() override {}
    void setSearchTextInTabOrder(bool) override {}
    void focusSearchText() override {}
    void replaceResultEntries(const ResultEntryList& entries) override {
        m_entries = entries;
        m_filled = true;
    }
    // Whether the search since the last question filled the list, as only one that found
    // something does.
    bool filledTheList() { return std::exchange(m_filled, false); }
    void setPreferencesButtonVisible(bool) override {}
    void setResultListVisible(bool) override {}
    void selectResultEntry(int) override {}
    void focusResultList() override {}

  private:
    std::u16string m_query;
    ResultEntryList m_entries;
    bool m_filled = false;
};

struct Options {
    std::vector<std::string> favorites;
    std::vector<std::string> netscape;
    std::vector<std::string> opera;
    std::string query;
    std::string browsers;
    int16_t searchMode = OPT_BY_NAME;
    bool everyWord = false;
    int16_t sortMode = OPT_AS_SEARCHED;
    int runs = 5;
    bool window = false;
    bool kept = false;
    bool first = false;
    std::string change;
    bool provider = false;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(
        stderr,
        "wendrel-bench: %s\n"
        "usage: wendrel-bench [--favorites DIR]... [--netscape FILE]... [--opera FILE]...\n"
        "       --query TEXT [--search name|url|both] [--every-word] [--sort name|url|searched]\n"
        "       [--runs N] [--window | --provider | --browsers HOME]\n"
        "       [--kept [--change PATH | --first]]\n"
        "  --change PATH: before each counted run, a file's times set to now, a folder's first\n"
        "  shortcut written anew, or an SQLite database (held as Firefox holds it) given a visit\n",
        problem);
    std::exit(2);
}

int16_t choice(const std::map<std::string, int16_t>& names, const std::string& value) {
    const auto found = names.find(value);
    if (found == names.end()) {
        usage(("unknown value: " + value).c_str());
    }
    return found->second;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--window") {
            options.window = true;
            continue;
        }
        if (flag == "--provider") {
            options.provider = true;
            continue;
        }
        if (flag == "--kept") {
            options.kept = true;
            continue;
        }
        if (flag == "--first") {
            options.first = true;
            continue;
        }
        if (flag == "--every-word") {
            options.everyWord = true;
            continue;
        }
        if (flag == "--help") {
            usage("the options are");
        }
        if (i + 1 >= argc) {
            usage(("missing value after " + flag).c_str());
        }
        const std::string value = argv[++i];
        if (flag == "--favorites") {
            options.favorites.push_back(value);
        } else if (flag == "--netscape") {
            options.netscape.push_back(value);
        } else if (flag == "--opera") {
            options.opera.push_back(value);
        } else if (flag == "--browsers") {
            options.browsers = value;
        } else if (flag == "--query") {
            options.query = value;
        } else if (flag == "--search") {
            options.searchMode =
                choice({{"name", OPT_BY_NAME}, {"url", OPT_BY_URL}, {"both", OPT_BY_BOTH}}, value);
        } else if (flag == "--sort") {
            options.sortMode = choice(
                {{"name", OPT_BY_NAME}, {"url", OPT_BY_URL}, {"searched", OPT_AS_SEARCHED}}, value);
        } else if (flag == "--change") {
            options.change = value;
        } else if (flag == "--runs") {
            options.runs = std::max(1, std::atoi(value.c_str()));
        } else {
            usage(("unknown option: " + flag).c_str());
        }
    }
    if (int(options.window) + int(options.provider) + int(!options.browsers.empty()) > 1) {
        usage("--window, --provider and --browsers exclude each other");
    }
    if (options.query.empty()) {
        usage("--query is required");
    }
    if (options.favorites.size() > 2 || options.netscape.size() > 2 || options.opera.size() > 2) {
        usage("at most two of each source");
    }
    return options;
}

// A path as the program's text holds it: "\" between folders.
std::u16string programPath(const std::string& path) {
    std::u16string text = platform::fromCodePage(std::filesystem::absolute(path).string());
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return text;
}

// A folder as the program's settings hold it: "\" between folders and at the end.
std::u16string folderSetting(const std::string& path) {
    std::u16string text = programPath(path);
    if (text.empty() || text.back() != u'\\') {
        text += u'\\';
    }
    return text;
}

void configure(const Options& options) {
    const auto pick = [](const std::vector<std::string>& paths, size_t i, int16_t& flag,
                         std::u16string& location, bool folder) {
        flag = i < paths.size() ? OPT_YES : OPT_NO;
        if (i < paths.size()) {
            location = folder
                           ? folderSetting(paths[i])
                           : platform::fromCodePage(std::filesystem::absolute(paths[i]).string());
        }
    };
    pick(options.favorites, 0, modMain.DoMSIE, modMain.MSIEMain, true);
    pick(options.favorites, 1, modMain.DoMSIEEx, modMain.MSIEAlt, true);
    pick(options.netscape, 0, modMain.DoNetscape, modMain.NetscapeMain, false);
    pick(options.netscape, 1, modMain.DoNetscapeEx, modMain.NetscapeAlt, false);
    pick(options.opera, 0, modMain.DoOpera, modMain.OperaMain, false);
    pick(options.opera, 1, modMain.DoOperaEx, modMain.OperaAlt, false);
    modMain.DoBrowsers = options.browsers.empty() ? OPT_NO : OPT_YES;
    modMain.SearchMode = options.searchMode;
    modMain.EveryWord = options.everyWord ? OPT_YES : OPT_NO;
    modMain.SortMode = options.sortMode;
    modMain.DebugMode = OPT_NOTHING;
}

double searchMilliseconds(BenchView& view, SearchLists& lists, KnownProfiles* profiles,
                          const std::shared_ptr<StoreCache>& stores) {
    view.filledTheList();
    const auto start = std::chrono::steady_clock::now();
    DebugLog log(debugModeOn());
    showSearchOutcome(
        subSearch(view.searchText(), currentSearchSettings(profiles, stores), log, lists), lists,
        view);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double peakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB here
}

void report(const std::vector<double>& times, size_t candidates, size_t results,
            const std::vector<double>& fillTimes) {
    std::printf("median_ms=%.3f candidates=%zu results=%zu ", median(times), candidates, results);
    if (!fillTimes.empty()) {
        std::printf("fill_ms=%.3f ", median(fillTimes));
    }
    std::printf("peak_rss_mib=%.1f\n", peakRssMib());
}

}  // namespace

int main(int argc, char** argv) {
    platform::useSmallThreadStacks();
    const Options options = parse(argc, argv);
    const std::u16string query = platform::fromCodePage(options.query);
    if (options.window) {
        const bench::WindowTimes times = bench::searchInWindow(argc, argv, query, options.runs,
                                                               [&options] { configure(options); });
        report(times.searchMs, times.candidates, times.results, times.fillMs);
        return 0;
    }
    if (options.provider) {
        const bench::ProviderTimes times = bench::queryProvider(argc, argv, query, options.runs,
                                                                [&options] { configure(options); });
        std::printf("median_ms=%.3f details_ms=%.3f results=%zu peak_rss_mib=%.1f\n",
                    median(times.queryMs), median(times.metasMs), times.results, peakRssMib());
        return 0;
    }
    // Before anything starts a thread: a database's holder is a process of its own.
    std::optional<bench::StoreChange> change;
    if (!options.change.empty()) {
        change.emplace(options.change);
    }
    configure(options);
    std::optional<KnownProfiles> found;
    if (!options.browsers.empty()) {
        const std::u16string home = programPath(options.browsers);
        found.emplace(
            BrowserFolders{platform::DesktopSystem::Linux, home, home + u"\\.config", u""});
    }
    KnownProfiles* const profiles = found ? &*found : nullptr;
    BenchView view(query);
    SearchLists lists;
    std::shared_ptr<StoreCache> stores = options.kept ? std::make_shared<StoreCache>() : nullptr;
    searchMilliseconds(view, lists, profiles, stores);  // warm-up
    if (stores) {
        // A second warm-up once the stores are kept: it reads what the first left to a later
        // search (a kept tree's addresses), so that the counted runs find everything kept.
        stores->wholeReadsDoneWithin(std::chrono::minutes(1));
        searchMilliseconds(view, lists, profiles, stores);
    }
    std::vector<double> times;
    for (int run = 0; run < options.runs; ++run) {
        if (stores) {
            stores->wholeReadsDoneWithin(std::chrono::minutes(1));
        }
        if (change && !change->make()) {
            std::fprintf(stderr, "wendrel-bench: could not change %s\n", options.change.c_str());
            return 1;
        }
        if (options.first && stores) {
            stores.reset();
            stores = std::make_shared<StoreCache>();
        }
        times.push_back(searchMilliseconds(view, lists, profiles, stores));
        std::printf("run %d: %.3f ms\n", run + 1, times.back());
    }
    const bench::LastRunCounts counts = bench::lastRunCounts(lists, view.filledTheList());
    if (stores) {
        stores->wholeReadsDoneWithin(std::chrono::minutes(1));
        const StoreCache::Held held = stores->held();
        std::printf("kept_mib=%.1f text_mib=%.1f ", static_cast<double>(held.bytes) / 1048576.0,
                    static_cast<double>(held.textBytes) / 1048576.0);
    }
    report(times, counts.candidates, counts.results, {});
    return 0;
}
