#include "window/icon_fetcher.h"

#include "bookmarks/step_guard.h"

namespace wendrel {

IconFetcher::~IconFetcher() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_batches.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

uint64_t IconFetcher::newList(IconFiles files, int64_t wantedSize) {
    const std::lock_guard lock(m_mutex);
    m_batches.clear();
    m_files = std::move(files);
    m_wantedSize = wantedSize;
    return ++m_list;
}

void IconFetcher::fetch(uint64_t list, std::vector<std::pair<int, IconWanted>> rows) {
    {
        const std::lock_guard lock(m_mutex);
        if (list != m_list || rows.empty() || m_ending) {
            return;
        }
        m_batches.push_back({list, std::move(rows)});
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_wake.notify_one();
}

std::optional<IconFetcher::Batch> IconFetcher::nextBatch() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_ending || !m_batches.empty(); });
    if (m_ending) {
        return std::nullopt;
    }
    Batch batch = std::move(m_batches.front());
    m_batches.pop_front();
    return batch;
}

void IconFetcher::run() {
    while (std::optional<Batch> batch = nextBatch()) {
        IconFiles files;
        int64_t wantedSize = 0;
        {
            const std::lock_guard lock(m_mutex);
            files = m_files;
            wantedSize = m_wantedSize;
        }
        std::vector<IconWanted> wanted;
        for (auto& [row, bookmark] : batch->rows) {
            wanted.push_back(std::move(bookmark));
        }
        std::vector<std::optional<PageIcon>> found;
        guardStep([&] { found = findIcons(wanted, files, wantedSize, &m_iconless); });
        found.resize(wanted.size());
        std::vector<RowIcon> icons;
        for (size_t i = 0; i < wanted.size(); ++i) {
            icons.push_back({batch->rows[i].first, std::move(found[i])});
        }
        {
            const std::lock_guard lock(m_mutex);
            if (batch->list != m_list || m_ending) {
                continue;
            }
        }
        m_deliver(batch->list, wantedSize, std::move(icons));
    }
}

}  // namespace wendrel
