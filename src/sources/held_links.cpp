#include "sources/held_links.h"

#include <new>

namespace wendrel {

std::optional<size_t> HeldLinks::addFolder(std::string_view path) {
    if (heldBytes() + path.size() + 2 * sizeof(size_t) > kMaxHeldBytes) {
        return std::nullopt;
    }
    m_folderEnds.push_back(m_texts.size());
    m_texts.append(path);
    m_folderEnds.push_back(m_texts.size());
    return m_folderEnds.size() / 2 - 1;
}

bool HeldLinks::add(std::string_view title, std::string_view address, size_t folder) {
    if (heldBytes() + title.size() + address.size() + 4 * sizeof(size_t) > kMaxHeldBytes) {
        return false;
    }
    m_ends.push_back(m_texts.size());
    m_texts.append(title).append(address);
    m_ends.push_back(m_texts.size() - address.size());
    m_ends.push_back(m_texts.size());
    m_ends.push_back(folder);
    return true;
}

void HeldLinks::handTo(const FolderedLinkVisitor& visitor) const {
    const std::string_view texts = m_texts;
    for (size_t i = 0; i + 3 < m_ends.size(); i += 4) {
        const size_t start = m_ends[i];
        const size_t titleEnd = m_ends[i + 1];
        const size_t addressEnd = m_ends[i + 2];
        const size_t folder = m_ends[i + 3];
        const std::string_view path =
            folder == kNoFolder
                ? std::string_view{}
                : texts.substr(m_folderEnds[2 * folder],
                               m_folderEnds[2 * folder + 1] - m_folderEnds[2 * folder]);
        try {
            visitor(texts.substr(start, titleEnd - start),
                    texts.substr(titleEnd, addressEnd - titleEnd), folder, path);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
    }
}

void HeldLinks::handTo(const StoreLinkVisitor& visitor) const {
    handTo([&](std::string_view title, std::string_view address, size_t, std::string_view) {
        visitor(title, address);
    });
}

}  // namespace wendrel
