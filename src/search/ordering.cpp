#include "search/ordering.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "bookmarks/folded_key.h"
#include "bookmarks/joined_threads.h"
#include "bookmarks/kept_rooms.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/processors.h"
#include "settings/option_codes.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// The middle of the range, a half going to the even neighbour.
int64_t middle(int64_t lo, int64_t hi) {
    const int64_t sum = lo + hi;
    const int64_t down = sum >= 0 ? sum / 2 : (sum - 1) / 2;
    return (sum % 2 == 0 || down % 2 == 0) ? down : down + 1;
}

// A Bookmark's place in the sort: 24 bytes of its key inline, so that most comparisons never
// reach the keys' buffer (late partitions hold neighbours, which share their first bytes), and
// the key's number, which is also where the Bookmark stood before the sort.
struct SortItem {
    static constexpr size_t kHeadWords = 3;
    static constexpr size_t kHeadBytes = 8 * kHeadWords;
    uint64_t head[kHeadWords];
    uint32_t key;
};

// Fewer Bookmarks than this are made ready for the sort faster by one thread than by starting
// others.
constexpr size_t kKeysPerStretch = 50000;
constexpr size_t kMostStretches = 8;

size_t stretchesFor(size_t count) {
    return partsWorth(count, kKeysPerStretch, kMostStretches);
}

// The bytes that every key of the range begins with: they decide nothing, so the inline bytes
// start after them (in a large collection many titles share their first words).
size_t sharedPrefixLength(const OrderedKeyList& keys) {
    if (keys.size() == 0) {
        return 0;
    }
    const std::string_view first = keys[0];
    const size_t stretches = stretchesFor(keys.size());
    std::vector<size_t> shared(stretches, first.size());
    runOverRanges(keys.size(), stretches, [&](size_t stretch, size_t from, size_t to) {
        size_t& length = shared[stretch];
        for (size_t k = from; k < to && length > 0; ++k) {
            const std::string_view key = keys[k].substr(0, length);
            length = static_cast<size_t>(
                std::mismatch(key.begin(), key.end(), first.begin()).first - key.begin());
        }
    });
    return *std::min_element(shared.begin(), shared.end());
}

// The key's first bytes after the shared prefix as numbers whose order is the keys' order
// where they differ; a shorter key is padded with zero bytes, so equal heads leave the keys to
// decide.
SortItem sortItem(std::string_view key, size_t skip, uint32_t number) {
    const std::string_view rest = key.substr(skip);
    unsigned char bytes[SortItem::kHeadBytes] = {};
    std::memcpy(bytes, rest.data(), std::min(rest.size(), sizeof bytes));
    SortItem item{{}, number};
    for (size_t w = 0; w < SortItem::kHeadWords; ++w) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + 8 * w, 8);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        item.head[w] = word;
    }
    return item;
}

// Each Bookmark's key is derived once, into one buffer for all of them; a key depends only on
// its field, so the order is the same as deriving it at every comparison. The items change
// places in the partition, and the Bookmarks move once, at the end.
struct Sorter {
    static_assert(SortItem::kHeadWords == 3);
    __extension__ using Pair = unsigned __int128;
    static Pair pairOf(const SortItem& item) {
        return (static_cast<Pair>(item.head[0]) << 64) | item.head[1];
    }

    const BookmarkList& list;
    int16_t field;
    size_t firstPlace;  // the list's position of key number 0
    const OrderedKeyList& keys;
    size_t skip;                   // the bytes every key begins with
    std::vector<SortItem>& items;  // items[p]: the Bookmark now at p

    bool less(const SortItem& a, const SortItem& b) const {
        // The first two words as one number: titles often share their first eight bytes, and
        // one comparison of the pair then takes the place of two branches.
        const Pair pairA = pairOf(a);
        const Pair pairB = pairOf(b);
        if (pairA != pairB) {
            return pairA < pairB;
        }
        if (a.head[2] != b.head[2]) {
            return a.head[2] < b.head[2];
        }
        // The pivot meets itself in every partition: a key is never less than itself, and
        // the keys' buffer need not be asked.
        if (a.key == b.key) {
            return false;
        }
        // Equal heads: the keys agree up to the end of the head, or up to the end of the
        // shorter one.
        const std::string_view keyA = keys[a.key];
        const std::string_view keyB = keys[b.key];
        const size_t from = std::min({skip + SortItem::kHeadBytes, keyA.size(), keyB.size()});
        const auto wholeOrder = [&] {
            return compareWholeKeys(list, field, firstPlace + a.key, firstPlace + b.key);
        };
        return compareKeptKeys(keyA.substr(from), keys.isCut(a.key), keyB.substr(from),
                               keys.isCut(b.key), wholeOrder) < 0;
    }

    // One partition pass over lo..hi; afterwards lo..j and i..hi remain to be sorted.
    std::pair<int64_t, int64_t> partition(int64_t lo, int64_t hi) {
        int64_t i = lo;
        int64_t j = hi;
        const SortItem pivot = items[middle(lo, hi)];
        while (i <= j) {
            while (less(items[i], pivot) && i < hi) {
                ++i;
            }
            while (less(pivot, items[j]) && j > lo) {
                --j;
            }
            if (i <= j) {
                std::swap(items[i], items[j]);
                ++i;
                --j;
            }
        }
        return {i, j};
    }

    // Finishes lo..hi by key alone, equal keys keeping the order the partitions left them in.
    void finishStably(int64_t lo, int64_t hi) {
        std::stable_sort(items.begin() + lo, items.begin() + hi + 1,
                         [this](const SortItem& a, const SortItem& b) { return less(a, b); });
    }

    // The parts never overlap, so their order does not matter: the smaller is recursed into (a
    // shallow stack), a large one may go to a helper thread, and a large range still unsorted
    // deeper than ordinary inputs reach (runs that defeat the partition) is finished stably.
    void sort(int64_t lo, int64_t hi, int depthLeft) {
        std::list<JoinedThreads> helped;
        while (lo < hi) {
            if (depthLeft == 0 && hi - lo + 1 > kPartitionedToTheEnd) {
                finishStably(lo, hi);
                break;
            }
            depthLeft = std::max(depthLeft - 1, 0);
            const auto [i, j] = partition(lo, hi);
            const bool lowPart = lo < j;
            const bool highPart = i < hi;
            if (lowPart && highPart && j - lo < hi - i) {
                sortPart(lo, j, depthLeft, helped);
                lo = i;
            } else if (lowPart && highPart) {
                sortPart(i, hi, depthLeft, helped);
                hi = j;
            } else if (lowPart) {
                hi = j;
            } else if (highPart) {
                lo = i;
            } else {
                break;
            }
        }
        for (JoinedThreads& part : helped) {
            part.join();
        }
    }

    // A part sorted on a helper thread is joined before its range is looked at again; a
    // failure there reaches the sort that handed it out.
    void sortPart(int64_t lo, int64_t hi, int depthLeft, std::list<JoinedThreads>& helped) {
        if (hi - lo + 1 >= kPartForHelper && takeHelper()) {
            helped.emplace_back(1, [this, lo, hi, depthLeft](size_t) { sort(lo, hi, depthLeft); });
            return;
        }
        sort(lo, hi, depthLeft);
    }

    bool takeHelper() {
        int left = helpersLeft.load();
        while (left > 0 && !helpersLeft.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }

    // Parts at least this large are worth a thread of their own.
    static constexpr int64_t kPartForHelper = 4000;
    std::atomic<int> helpersLeft{0};

    // A few helpers, and one more for each further share of keys, up to one a processor: each
    // helper's allocations grow an arena of their own, which a bounded address space feels.
    static int helpersFor(size_t count) {
        constexpr size_t kFewest = 4;
        constexpr size_t kKeysPerHelper = 20000;
        const size_t processors = std::min(platform::usableProcessors(), 16U);
        return static_cast<int>(
            std::min(processors - 1, std::max(kFewest, count / kKeysPerHelper)));
    }

    // A range this small is always partitioned to its end: its cost stays bounded at any depth.
    static constexpr int64_t kPartitionedToTheEnd = 32;

    // How deep the partitions may go: twice the count's binary logarithm, and a few levels
    // more, which random inputs, however many equal keys they hold, do not reach.
    static int depthBound(size_t count) { return 2 * std::bit_width(count) + 2; }
};

// The keys of count Bookmarks from position from on, by Name (kSortByName) or URL, written
// into the buffers of the keys given.
void fillKeys(const BookmarkList& list, size_t from, size_t count, int16_t field,
              OrderedKeyList& keys) {
    keys.assign(count, [&](size_t k) {
        return field == kSortByName ? list.name(from + k) : list.url(from + k);
    });
}

// Puts each Bookmark at the place the sort gave it, following each cycle of the permutation,
// so no second list is needed.
void placeBookmarks(BookmarkList& list, size_t lo, std::vector<size_t>& from) {
    for (size_t start = 0; start < from.size(); ++start) {
        size_t at = start;
        while (from[at] != start) {
            const size_t next = from[at];
            list.swapPlaces(lo + at, lo + next);
            from[at] = at;
            at = next;
        }
        from[at] = at;
    }
}

// The sort's working memory, kept between searches: faulting a million items in afresh costs
// as much as sorting them, and would grow the program's memory at each search.
struct SortRoom {
    std::vector<SortItem> items;
    CandidateKeys sorted;  // the last search's, once the de-duplication is done with them
};

KeptRooms<SortRoom>& sortRooms() {
    static KeptRooms<SortRoom> rooms;
    return rooms;
}

// Sorts positions lo to hi without moving a Bookmark: gives their keys in the new order, and
// for each new place the Bookmark's place counted from lo.
CandidateKeys sortedKeys(const BookmarkList& list, int16_t field, int64_t lo, int64_t hi) {
    const size_t count = static_cast<size_t>(hi - lo + 1);
    const KeptRooms<SortRoom>::Loan loan = sortRooms().lend();
    SortRoom& room = *loan;
    CandidateKeys sorted = std::move(room.sorted);
    sorted.field = field;
    OrderedKeyList& keys = sorted.keys;
    fillKeys(list, static_cast<size_t>(lo), count, field, keys);
    Sorter sorter{list, field, static_cast<size_t>(lo), keys, sharedPrefixLength(keys), room.items};
    sorter.helpersLeft = Sorter::helpersFor(count);
    // A list as long as the last search's is written over in place.
    sorter.items.resize(count);
    const size_t stretches = stretchesFor(count);
    runOverRanges(count, stretches, [&](size_t, size_t first, size_t end) {
        for (size_t k = first; k < end; ++k) {
            sorter.items[k] = sortItem(keys[k], sorter.skip, static_cast<uint32_t>(k));
        }
    });
    sorter.sort(0, static_cast<int64_t>(count) - 1, Sorter::depthBound(count));
    std::vector<size_t>& from = sorted.order;
    from.resize(count);
    runOverRanges(count, stretches, [&](size_t, size_t first, size_t end) {
        for (size_t p = first; p < end; ++p) {
            from[p] = sorter.items[p].key;
        }
    });
    keys.reorder(0, from);
    return sorted;
}

bool isWholeRange(const BookmarkList& list, int64_t lo, int64_t hi) {
    return lo >= 0 && hi < static_cast<int64_t>(list.size()) && lo <= hi;
}

void logSortChoice(int16_t sortMode) {
    switch (sortMode) {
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

std::optional<CandidateKeys> sortBy(const BookmarkList& candidates, int16_t field) {
    const int64_t last = static_cast<int64_t>(candidates.size()) - 1;
    if (!isWholeRange(candidates, 0, last)) {
        return CandidateKeys{field, {}, {}};
    }
    return sortedKeys(candidates, field, 0, last);
}

std::optional<CandidateKeys> fetchAndSort(BookmarkList& candidates, int16_t sortMode,
                                          int16_t searchMode, const AddressesAtHand* atHand) {
    switch (sortMode) {
        case OPT_BY_NAME:
            return sortBy(candidates, kSortByName);
        case OPT_BY_URL:
            if (searchMode == OPT_BY_NAME) {
                readMissingAddresses(candidates, atHand);
            }
            return sortBy(candidates, kSortByUrl);
        case OPT_AS_SEARCHED:
            return sortBy(candidates, searchMode == OPT_BY_URL ? kSortByUrl : kSortByName);
        default:
            // Left in the order the sources produced.
            return std::nullopt;
    }
}

}  // namespace

int compareWholeKeys(const BookmarkList& list, int16_t field, size_t a, size_t b) {
    thread_local std::string keyA;
    thread_local std::string keyB;
    keyA.clear();
    keyB.clear();
    appendOrderedKeyBytes(field == kSortByName ? list.name(a) : list.url(a), keyA);
    appendOrderedKeyBytes(field == kSortByName ? list.name(b) : list.url(b), keyB);
    return compareOrderedKeys(keyA, keyB);
}

CandidateKeys candidateKeys(const BookmarkList& list, int16_t field) {
    CandidateKeys keys{field, {}, {}};
    fillKeys(list, 0, list.size(), field, keys.keys);
    return keys;
}

void reuseForNextSort(CandidateKeys keys) {
    sortRooms().lend()->sorted = std::move(keys);
}

void subSortBookmarks(BookmarkList& list, int16_t field, int64_t lo, int64_t hi) {
    if (isWholeRange(list, lo, hi)) {
        CandidateKeys sorted = sortedKeys(list, field, lo, hi);
        placeBookmarks(list, static_cast<size_t>(lo), sorted.order);
        reuseForNextSort(std::move(sorted));
    }
}

std::optional<CandidateKeys> orderCandidates(BookmarkList& candidates, int16_t sortMode,
                                             int16_t searchMode, const AddressesAtHand* atHand) {
    guardStep([&] { logSortChoice(sortMode); });
    subDebugTimed(LOG_BEGIN, msg::kStartMatrixSorting);
    std::optional<CandidateKeys> keys;
    guardStep([&] { keys = fetchAndSort(candidates, sortMode, searchMode, atHand); });
    subDebugTimed(LOG_END, msg::kMatrixSortingDone);
    return keys;
}

}  // namespace wendrel
