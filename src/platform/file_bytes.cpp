#include "platform/file_bytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace wendrel::platform {

namespace {

// From this size on a buffer is mapped on its own: the allocator would hand out fresh small
// pages for it at every read anyway, each one a page fault.
constexpr size_t kMappedFrom = size_t{4} << 20;

}  // namespace

void BufferRelease::operator()(char* data) const {
    if (mappedLength != 0) {
        ::munmap(data, mappedLength);
    } else {
        delete[] data;
    }
}

FileBytes::FileBytes(size_t capacity) : m_capacity(std::max<size_t>(capacity, 1)) {
    if (m_capacity < kMappedFrom) {
        m_data = {new char[m_capacity], BufferRelease{}};
        return;
    }
    void* mapped =
        ::mmap(nullptr, m_capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    ::madvise(mapped, m_capacity, MADV_HUGEPAGE);
    m_data = {static_cast<char*>(mapped), BufferRelease{m_capacity}};
}

void FileBytes::grow() {
    FileBytes larger(m_capacity * 2);
    std::copy_n(m_data.get(), m_size, larger.m_data.get());
    larger.m_size = m_size;
    *this = std::move(larger);
}

}  // namespace wendrel::platform
