#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bookmarks/addresses_at_hand.h"
#include "platform/folder_watch.h"
#include "search/kept_tree.h"
#include "search/tree_stamps.h"

namespace wendrel {

// The addresses of one kept tree's shortcut files as its searches had them: the tree's own once
// it holds them all, else those read for shortcuts found by name, kept for the next searches.
// They hold while the tree's watch has seen no change or, where it has none, while each file's
// stamp is the one it was walked with. Safe to share between the threads of every search.
class TreeAddresses {
  public:
    TreeAddresses(std::shared_ptr<const KeptTree> tree, std::weak_ptr<platform::FolderWatch> watch,
                  std::shared_ptr<const TreeStamps> stamps);

    // False once the watch saw a change, or was let go with its tree. Asks the system once.
    bool stillHeld() const;
    // The address held for the shortcut file at the path; none for one not in the tree, not read
    // yet, or (without a watch) changed since it was walked.
    std::optional<std::u16string> take(const FieldText& path) const;
    // Keeps the address just read from the shortcut file at the path, if it is in the tree.
    void keep(const FieldText& path, std::u16string_view address) const;

    size_t bytesHeld() const;
    size_t textBytes() const;

  private:
    static constexpr uint32_t kUnread = UINT32_MAX;

    std::shared_ptr<const KeptTree> m_tree;
    std::weak_ptr<platform::FolderWatch> m_watch;
    std::shared_ptr<const TreeStamps> m_stamps;
    mutable std::mutex m_mutex;
    // The addresses kept, each ended by a line end (which none holds), and where each begins,
    // by record.
    mutable std::u16string m_read;
    mutable std::vector<uint32_t> m_at;
};

// The addresses at hand in one search: those of the kept trees its Favorites step used, while
// they are kept (a list left from a search holds no tree let go since).
class KeptTreesAtHand : public AddressesAtHand {
  public:
    void add(std::shared_ptr<const TreeAddresses> tree);
    bool empty() const { return m_trees.empty(); }

    void fill(BookmarkList& list, std::vector<size_t>& places) const override;
    void keep(const BookmarkList& list, std::span<const size_t> places) const override;

  private:
    std::vector<std::shared_ptr<const TreeAddresses>> held() const;

    std::vector<std::weak_ptr<const TreeAddresses>> m_trees;
};

}  // namespace wendrel
