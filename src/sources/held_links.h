#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/store_format.h"

namespace wendrel {

// What the bookmarks of one read, and the folder walk's lists, may take in memory.
inline constexpr size_t kMaxHeldBytes = size_t{64} << 20;

// The number of a bookmark's folder within one read, the same for all the bookmarks in it;
// kNoFolder outside every folder.
inline constexpr size_t kNoFolder = static_cast<size_t>(-1);

// Receives one bookmark of a store with its folder: its number and its path in UTF-8.
using FolderedLinkVisitor = std::function<void(std::string_view title, std::string_view address,
                                               size_t folder, std::string_view folderPath)>;

// The bookmarks of one read, kept until the read is known to be whole: their texts and their
// folders' paths one after the other in one buffer, so keeping them costs no allocation each.
class HeldLinks {
  public:
    // The number of a folder whose bookmarks are added next, or an empty optional when its path
    // would take the held texts past their bound; throws std::bad_alloc when memory runs out.
    std::optional<size_t> addFolder(std::string_view path);
    // False when the bookmark would take the held texts past their bound; the same throw.
    bool add(std::string_view title, std::string_view address, size_t folder = kNoFolder);

    size_t heldBytes() const {
        return m_texts.size() + (m_ends.size() + m_folderEnds.size()) * sizeof(size_t);
    }

    // Hands the bookmarks over in their order. A bookmark the visitor cannot take costs only
    // itself, unless memory ran out: then the read cannot be whole, and std::bad_alloc goes on.
    void handTo(const FolderedLinkVisitor& visitor) const;
    void handTo(const StoreLinkVisitor& visitor) const;

  private:
    std::string m_texts;
    std::vector<size_t> m_ends;        // a bookmark's start, title's end, end, folder
    std::vector<size_t> m_folderEnds;  // where each folder's path begins and ends
};

}  // namespace wendrel
