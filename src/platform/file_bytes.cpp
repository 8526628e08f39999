/*
 * Allocates a read buffer and doubles it by copying the filled bytes.
 */
#include "platform/file_bytes.h"

#include <algorithm>

namespace wendrel::platform {

// Zero becomes one byte, so doubling always adds room.
FileBytes::FileBytes(size_t capacity)
    : m_data(new char[std::max<size_t>(capacity, 1)]), m_capacity(std::max<size_t>(capacity, 1)) {}

void FileBytes::grow() {
    FileBytes larger(m_capacity * 2);
    std::copy_n(m_data.get(), m_size, larger.m_data.get());
    larger.m_size = m_size;
    *this = std::move(larger);
}

}  // namespace wendrel::platform
