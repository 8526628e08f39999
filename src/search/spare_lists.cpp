#include "search/spare_lists.h"

#include <utility>

namespace wendrel {

SearchLists SpareLists::take() {
    const std::lock_guard lock(m_mutex);
    SearchLists lists;
    if (m_kept) {
        lists = std::move(*m_kept);
        m_kept.reset();
    }
    return lists;
}

void SpareLists::giveBack(SearchLists lists) {
    lists.Candidates.clear();
    lists.Results.clear();
    std::optional<SearchLists> older;
    {
        const std::lock_guard lock(m_mutex);
        older = std::exchange(m_kept, std::move(lists));
    }
}

}  // namespace wendrel
