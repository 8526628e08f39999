#include "search/ordering.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "bookmarks/folded_key.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "settings/settings_variables.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// The middle of the range, a half going to the even neighbour.
int64_t middle(int64_t lo, int64_t hi) {
    const int64_t sum = lo + hi;
    const int64_t down = sum >= 0 ? sum / 2 : (sum - 1) / 2;
    return (sum % 2 == 0 || down % 2 == 0) ? down : down + 1;
}

// Each Bookmark's key is derived once, into one buffer for all of them; a key depends only on
// its field, so the order is the same as deriving it at every comparison. The keys and the
// Bookmarks' first places change places in the partition, and the Bookmarks move once, at the
// end.
struct Sorter {
    OrderedKeyList& keys;      // keys[p] belongs to the Bookmark now at p
    std::vector<size_t> from;  // from[p]: where that Bookmark stood before the sort

    void exchange(int64_t a, int64_t b) {
        keys.swap(a, b);
        std::swap(from[a], from[b]);
    }

    // One partition pass over lo..hi; afterwards lo..j and i..hi remain to be sorted.
    std::pair<int64_t, int64_t> partition(int64_t lo, int64_t hi) {
        int64_t i = lo;
        int64_t j = hi;
        const std::string_view pivot = keys[middle(lo, hi)];
        while (i <= j) {
            while (orderedKeyLess(keys[i], pivot) && i < hi) {
                ++i;
            }
            while (orderedKeyLess(pivot, keys[j]) && j > lo) {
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

    // Finishes lo..hi by key alone, equal keys keeping the order the partitions left them in.
    void finishStably(int64_t lo, int64_t hi) {
        std::vector<size_t> order(static_cast<size_t>(hi - lo + 1));
        std::iota(order.begin(), order.end(), static_cast<size_t>(lo));
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return orderedKeyLess(keys[a], keys[b]); });
        keys.reorder(static_cast<size_t>(lo), order);
        const std::vector<size_t> before(from.begin() + lo, from.begin() + hi + 1);
        for (size_t k = 0; k < order.size(); ++k) {
            from[static_cast<size_t>(lo) + k] = before[order[k] - static_cast<size_t>(lo)];
        }
    }

    // The two parts never overlap, so which is sorted first does not change the result: the
    // smaller one is recursed into and the larger one looped on, keeping the stack shallow.
    // Some inputs (two sorted runs sharing their keys, an ascending run followed by a
    // descending one) make the partition split off only a few Bookmarks each time, which takes
    // time in the square of the count: a large range that is still unsorted deeper than any
    // ordinary input reaches is finished stably instead.
    void sort(int64_t lo, int64_t hi, int depthLeft) {
        while (lo < hi) {
            if (depthLeft == 0 && hi - lo + 1 > kPartitionedToTheEnd) {
                finishStably(lo, hi);
                return;
            }
            depthLeft = std::max(depthLeft - 1, 0);
            const auto [i, j] = partition(lo, hi);
            const bool lowPart = lo < j;
            const bool highPart = i < hi;
            if (lowPart && highPart && j - lo < hi - i) {
                sort(lo, j, depthLeft);
                lo = i;
            } else if (lowPart && highPart) {
                sort(i, hi, depthLeft);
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

    // A range this small is always partitioned to its end: its cost stays bounded at any depth.
    static constexpr int64_t kPartitionedToTheEnd = 32;

    // How deep the partitions may go: twice the count's binary logarithm, and a few levels
    // more, which random inputs, however many equal keys they hold, do not reach.
    static int depthBound(size_t count) { return 2 * std::bit_width(count) + 2; }
};

// The keys of count Bookmarks from position from on, by Name (kSortByName) or URL.
OrderedKeyList keysOf(const BookmarkList& list, size_t from, size_t count, int16_t field) {
    OrderedKeyList keys;
    keys.reserve(count, 64);  // room for the usual title, grown when it is not enough
    for (size_t p = from; p < from + count; ++p) {
        keys.append(field == kSortByName ? list[p].Name : list[p].URL);
    }
    return keys;
}

// Sorts positions lo to hi and gives their keys in the new order.
OrderedKeyList sortWithKeys(BookmarkList& list, int16_t field, int64_t lo, int64_t hi) {
    const size_t count = static_cast<size_t>(hi - lo + 1);
    OrderedKeyList keys = keysOf(list, static_cast<size_t>(lo), count, field);
    Sorter sorter{keys, {}};
    sorter.from.resize(count);
    std::iota(sorter.from.begin(), sorter.from.end(), static_cast<size_t>(lo));
    sorter.sort(0, static_cast<int64_t>(count) - 1, Sorter::depthBound(count));
    BookmarkList sorted;
    sorted.reserve(count);
    for (const size_t p : sorter.from) {
        sorted.push_back(std::move(list[p]));
    }
    std::move(sorted.begin(), sorted.end(), list.begin() + lo);
    return keys;
}

bool isWholeRange(const BookmarkList& list, int64_t lo, int64_t hi) {
    return lo >= 0 && hi < static_cast<int64_t>(list.size()) && lo <= hi;
}

void fetchMissingAddresses(BookmarkList& candidates) {
    ShortcutAddresses addresses;
    for (Bookmark& bookmark : candidates) {
        guardStep([&] {
            if (bookmark.URL.empty()) {
                bookmark.URL = addresses.of(bookmark.Name);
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

std::optional<CandidateKeys> sortBy(BookmarkList& candidates, int16_t field) {
    const int64_t last = static_cast<int64_t>(candidates.size()) - 1;
    if (!isWholeRange(candidates, 0, last)) {
        return CandidateKeys{field, {}};
    }
    return CandidateKeys{field, sortWithKeys(candidates, field, 0, last)};
}

std::optional<CandidateKeys> fetchAndSort(BookmarkList& candidates) {
    switch (modMain.SortMode) {
        case OPT_BY_NAME:
            return sortBy(candidates, kSortByName);
        case OPT_BY_URL:
            if (modMain.SearchMode == OPT_BY_NAME) {
                fetchMissingAddresses(candidates);
            }
            return sortBy(candidates, kSortByUrl);
        case OPT_AS_SEARCHED:
            return sortBy(candidates, modMain.SearchMode == OPT_BY_URL ? kSortByUrl : kSortByName);
        default:
            // Left in the order the sources produced.
            return std::nullopt;
    }
}

}  // namespace

CandidateKeys candidateKeys(const BookmarkList& list, int16_t field) {
    return CandidateKeys{field, keysOf(list, 0, list.size(), field)};
}

void subSortBookmarks(BookmarkList& list, int16_t field, int64_t lo, int64_t hi) {
    if (isWholeRange(list, lo, hi)) {
        sortWithKeys(list, field, lo, hi);
    }
}

std::optional<CandidateKeys> orderCandidates(BookmarkList& candidates) {
    guardStep(logSortChoice);
    subDebugTimed(LOG_BEGIN, msg::kStartMatrixSorting);
    std::optional<CandidateKeys> keys;
    guardStep([&] { keys = fetchAndSort(candidates); });
    subDebugTimed(LOG_END, msg::kMatrixSortingDone);
    return keys;
}

}  // namespace wendrel
