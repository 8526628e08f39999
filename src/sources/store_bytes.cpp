/*
 * Serves reads at any offset from memory or an open file, reporting the end of the data as a short
 * count, not a failure.
 */
#include "sources/store_bytes.h"

#include <algorithm>
#include <cstring>

namespace wendrel {

std::optional<size_t> StoreBytes::read(uint64_t offset, char* into, size_t size) const {
    if (m_file == nullptr) {
        // Clamped so the subtraction below cannot wrap: of 100 bytes, offset 90 and size 20 give
        // 10, offset 150 gives 0.
        const size_t from = static_cast<size_t>(std::min<uint64_t>(offset, m_bytes.size()));
        const size_t got = std::min(size, m_bytes.size() - from);
        if (got != 0) {
            std::memcpy(into, m_bytes.data() + from, got);
        }
        return got;
    }
    size_t got = 0;
    while (got < size) {
        const std::optional<size_t> read = m_file->readAt(offset + got, into + got, size - got);
        if (!read) {
            return std::nullopt;
        }
        // Without this stop, a read at the end would repeat forever.
        if (*read == 0) {
            break;
        }
        got += *read;
    }
    return got;
}

bool StoreBytes::readExactly(uint64_t offset, char* into, size_t size) const {
    // An empty optional equals no size, so a failed read gives false just as a short one does.
    return read(offset, into, size) == size;
}

std::optional<uint64_t> StoreBytes::size() const {
    if (m_file == nullptr) {
        return m_bytes.size();
    }
    return m_file->currentSize();
}

}  // namespace wendrel
