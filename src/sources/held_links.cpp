#include "sources/held_links.h"

#include <new>

namespace wendrel {

bool HeldLinks::add(std::string_view title, std::string_view address) {
    if (heldBytes() + title.size() + address.size() > kMaxHeldBytes) {
        return false;
    }
    m_texts.append(title).append(address);
    m_ends.push_back(m_texts.size() - address.size());
    m_ends.push_back(m_texts.size());
    return true;
}

void HeldLinks::handTo(const StoreLinkVisitor& visitor) const {
    const std::string_view texts = m_texts;
    size_t start = 0;
    for (size_t i = 0; i + 1 < m_ends.size(); i += 2) {
        const std::string_view title = texts.substr(start, m_ends[i] - start);
        const std::string_view address = texts.substr(m_ends[i], m_ends[i + 1] - m_ends[i]);
        try {
            visitor(title, address);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
        start = m_ends[i + 1];
    }
}

}  // namespace wendrel
