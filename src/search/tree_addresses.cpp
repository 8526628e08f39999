#include "search/tree_addresses.h"

#include <utility>

#include "bookmarks/step_guard.h"

namespace wendrel {

TreeAddresses::TreeAddresses(std::shared_ptr<const KeptTree> tree,
                             std::weak_ptr<platform::FolderWatch> watch,
                             std::shared_ptr<const TreeStamps> stamps)
    : m_tree(std::move(tree)), m_watch(std::move(watch)), m_stamps(std::move(stamps)) {}

bool TreeAddresses::stillHeld() const {
    if (m_stamps) {
        return true;
    }
    const std::shared_ptr<platform::FolderWatch> watch = m_watch.lock();
    return watch && !watch->changed();
}

std::optional<std::u16string> TreeAddresses::take(const FieldText& path) const {
    const std::optional<uint32_t> record = m_tree->recordOf(path);
    if (!record) {
        return std::nullopt;
    }
    if (m_stamps && stampOf(path.text()) != m_stamps->files[*record]) {
        return std::nullopt;
    }
    if (m_tree->holdsAddresses()) {
        return m_tree->addressOf(*record);
    }
    const std::lock_guard lock(m_mutex);
    if (m_at.empty() || m_at[*record] == kUnread) {
        return std::nullopt;
    }
    const size_t at = m_at[*record];
    return m_read.substr(at, m_read.find(u'\n', at) - at);
}

void TreeAddresses::keep(const FieldText& path, std::u16string_view address) const {
    if (m_tree->holdsAddresses()) {
        return;
    }
    const std::optional<uint32_t> record = m_tree->recordOf(path);
    const std::lock_guard lock(m_mutex);
    if (!record || address.find(u'\n') != std::u16string_view::npos ||
        m_read.size() + address.size() + 1 >= kUnread) {
        return;
    }
    if (m_at.empty()) {
        m_at.assign(m_tree->size(), kUnread);
    }
    m_at[*record] = static_cast<uint32_t>(m_read.size());
    m_read += address;
    m_read += u'\n';
}

size_t TreeAddresses::bytesHeld() const {
    const std::lock_guard lock(m_mutex);
    return sizeof *this + m_read.capacity() * sizeof(char16_t) + m_at.capacity() * sizeof m_at[0];
}

size_t TreeAddresses::textBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_read.size() * sizeof(char16_t);
}

void KeptTreesAtHand::add(std::shared_ptr<const TreeAddresses> tree) {
    m_trees.push_back(std::move(tree));
}

// The trees whose addresses still hold now, each asked once.
std::vector<std::shared_ptr<const TreeAddresses>> KeptTreesAtHand::held() const {
    std::vector<std::shared_ptr<const TreeAddresses>> held;
    for (const auto& kept : m_trees) {
        if (std::shared_ptr<const TreeAddresses> tree = kept.lock(); tree && tree->stillHeld()) {
            held.push_back(std::move(tree));
        }
    }
    return held;
}

void KeptTreesAtHand::fill(BookmarkList& list, std::vector<size_t>& places) const {
    const std::vector<std::shared_ptr<const TreeAddresses>> trees = held();
    if (trees.empty()) {
        return;
    }
    std::vector<size_t> left;
    for (const size_t i : places) {
        std::optional<std::u16string> address;
        for (size_t t = 0; t < trees.size() && !address; ++t) {
            address = trees[t]->take(list.name(i));
        }
        if (address) {
            list.setUrl(i, *address);
        } else {
            left.push_back(i);
        }
    }
    places = std::move(left);
}

void KeptTreesAtHand::keep(const BookmarkList& list, std::span<const size_t> places) const {
    for (const size_t i : places) {
        const FieldText address = list.url(i);
        // An address that could not be had is read again next time, as afresh.
        if (address.empty()) {
            continue;
        }
        for (const auto& kept : m_trees) {
            if (const std::shared_ptr<const TreeAddresses> tree = kept.lock()) {
                guardStep([&] { tree->keep(list.name(i), address.text()); });
            }
        }
    }
}

}  // namespace wendrel
