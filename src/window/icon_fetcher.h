#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "search/result_icons.h"

namespace wendrel {

// Fetches the icons of a list's shown rows on a thread of its own, never on the thread that
// draws the list: rows come in batches as the list shows them, and a newer list drops what an
// older one still waits for. The thread starts with the first batch.
class IconFetcher {
  public:
    struct RowIcon {
        int row = 0;
        std::optional<PageIcon> icon;
    };
    // Runs on the fetching thread with one batch's icons and the size they were looked for at,
    // unless a newer list came meanwhile.
    using Delivery =
        std::function<void(uint64_t list, int64_t wantedSize, std::vector<RowIcon> icons)>;

    explicit IconFetcher(Delivery deliver) : m_deliver(std::move(deliver)) {}
    ~IconFetcher();
    IconFetcher(const IconFetcher&) = delete;
    IconFetcher& operator=(const IconFetcher&) = delete;

    // A new list, whose icons are looked for in these files at this size (device pixels); the
    // older lists' batches still waiting are dropped. Gives the list's number.
    uint64_t newList(IconFiles files, int64_t wantedSize);
    // Asks for the icons of these rows of the list; a batch of an older list is dropped.
    void fetch(uint64_t list, std::vector<std::pair<int, IconWanted>> rows);

  private:
    struct Batch {
        uint64_t list = 0;
        std::vector<std::pair<int, IconWanted>> rows;
    };

    void run();
    // The next batch of the newest list, or none once the fetcher is ending.
    std::optional<Batch> nextBatch();

    Delivery m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Batch> m_batches;
    uint64_t m_list = 0;
    IconFiles m_files;
    int64_t m_wantedSize = 16;
    bool m_ending = false;
    IconlessFiles m_iconless;  // the fetching thread's alone
    std::thread m_thread;
};

}  // namespace wendrel
