#include "search/ordering.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/lower_case.h"
#include "search/display_name.h"
#include "search/step_guard.h"
#include "settings/settings_variables.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

constexpr int16_t kSortByName = 0;
constexpr int16_t kSortByUrl = 1;

// The key as bytes whose plain byte order is the code unit order of the lower-cased display
// form: each code unit big-endian, so that comparing keys is one memcmp.
std::string sortKey(const Bookmark& bookmark, int16_t field) {
    const std::u16string_view display =
        displayNameView(field == kSortByName ? bookmark.Name : bookmark.URL);
    const bool ascii =
        std::all_of(display.begin(), display.end(), [](char16_t c) { return c < 0x80; });
    const std::u16string lower = ascii ? std::u16string() : platform::toLower(display);
    const std::u16string_view folded = ascii ? display : std::u16string_view(lower);
    std::string key(folded.size() * 2, '\0');
    for (size_t k = 0; k < folded.size(); ++k) {
        const char16_t unit =
            ascii && folded[k] >= u'A' && folded[k] <= u'Z' ? folded[k] + (u'a' - u'A') : folded[k];
        key[2 * k] = static_cast<char>(unit >> 8);
        key[2 * k + 1] = static_cast<char>(unit & 0xFF);
    }
    return key;
}

// The middle of the range, a half going to the even neighbour.
int64_t middle(int64_t lo, int64_t hi) {
    const int64_t sum = lo + hi;
    const int64_t down = sum >= 0 ? sum / 2 : (sum - 1) / 2;
    return (sum % 2 == 0 || down % 2 == 0) ? down : down + 1;
}

// Each Bookmark's key is derived once; a key depends only on its field, so the order is the
// same as deriving it at every comparison. The keys and the Bookmarks' first places change
// places in the partition, and the Bookmarks move once, at the end.
struct Sorter {
    std::vector<std::string> keys;  // keys[p] belongs to the Bookmark now at p
    std::vector<size_t> from;       // from[p]: where that Bookmark stood before the sort

    void exchange(int64_t a, int64_t b) {
        std::swap(keys[a], keys[b]);
        std::swap(from[a], from[b]);
    }

    // One partition pass over lo..hi; afterwards lo..j and i..hi remain to be sorted.
    std::pair<int64_t, int64_t> partition(int64_t lo, int64_t hi) {
        int64_t i = lo;
        int64_t j = hi;
        const std::string pivot = keys[middle(lo, hi)];
        while (i <= j) {
            while (keys[i] < pivot && i < hi) {
                ++i;
            }
            while (pivot < keys[j] && j > lo) {
                --j;
            }
            if (i <= j) {
                exchange(i, j);
                ++i;
                --j;
            }
        }
        return {i, j};
    }

    // The two parts never overlap, so which is sorted first does not change the result: the
    // smaller one is recursed into and the larger one looped on, keeping the stack shallow.
    void sort(int64_t lo, int64_t hi) {
        while (lo < hi) {
            const auto [i, j] = partition(lo, hi);
            const bool lowPart = lo < j;
            const bool highPart = i < hi;
            if (lowPart && highPart && j - lo < hi - i) {
                sort(lo, j);
                lo = i;
            } else if (lowPart && highPart) {
                sort(i, hi);
                hi = j;
            } else if (lowPart) {
                hi = j;
            } else if (highPart) {
                lo = i;
            } else {
                return;
            }
        }
    }
};

void fetchMissingAddresses(BookmarkList& candidates) {
    for (Bookmark& bookmark : candidates) {
        guardStep([&] {
            if (bookmark.URL.empty()) {
                bookmark.URL = fnShortcutURL(bookmark.Name);
            }
        });
    }
}

void logSortChoice() {
    switch (modMain.SortMode) {
        case OPT_BY_NAME:
            subDebug(LOG_INFO, msg::kSortingByName);
            break;
        case OPT_BY_URL:
            subDebug(LOG_INFO, msg::kSortingByUrl);
            break;
        case OPT_AS_SEARCHED:
            subDebug(LOG_INFO, msg::kSortingAsSearched);
            break;
        default:
            break;
    }
}

void fetchAndSort(BookmarkList& candidates) {
    const int64_t last = static_cast<int64_t>(candidates.size()) - 1;
    switch (modMain.SortMode) {
        case OPT_BY_NAME:
            subSortBookmarks(candidates, kSortByName, 0, last);
            break;
        case OPT_BY_URL:
            if (modMain.SearchMode == OPT_BY_NAME) {
                fetchMissingAddresses(candidates);
            }
            subSortBookmarks(candidates, kSortByUrl, 0, last);
            break;
        case OPT_AS_SEARCHED:
            subSortBookmarks(candidates,
                             modMain.SearchMode == OPT_BY_URL ? kSortByUrl : kSortByName, 0, last);
            break;
        default:
            // Left in the order the sources produced.
            break;
    }
}

}  // namespace

void subSortBookmarks(BookmarkList& list, int16_t field, int64_t lo, int64_t hi) {
    if (lo < 0 || hi >= static_cast<int64_t>(list.size()) || lo > hi) {
        return;
    }
    const size_t count = static_cast<size_t>(hi - lo + 1);
    Sorter sorter;
    sorter.keys.reserve(count);
    sorter.from.reserve(count);
    for (size_t p = 0; p < count; ++p) {
        sorter.keys.push_back(sortKey(list[lo + p], field));
        sorter.from.push_back(lo + p);
    }
    sorter.sort(0, static_cast<int64_t>(count) - 1);
    BookmarkList sorted;
    sorted.reserve(count);
    for (const size_t p : sorter.from) {
        sorted.push_back(std::move(list[p]));
    }
    std::move(sorted.begin(), sorted.end(), list.begin() + lo);
}

void orderCandidates(BookmarkList& candidates) {
    guardStep(logSortChoice);
    subDebugTimed(LOG_BEGIN, msg::kStartMatrixSorting);
    guardStep([&] { fetchAndSort(candidates); });
    subDebugTimed(LOG_END, msg::kMatrixSortingDone);
}

}  // namespace wendrel
