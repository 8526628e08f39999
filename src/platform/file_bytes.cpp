#include "platform/file_bytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

namespace wendrel::platform {

namespace {

// From this size on a buffer is mapped on its own: the allocator would hand out fresh small
// pages for it at every read anyway, each one a page fault.
constexpr size_t kMappedFrom = size_t{4} << 20;

// The last large buffer given back, its pages marked free for the system to take whenever it
// needs them: a search reads its large files anew each time, and reusing pages the system has
// not taken spares clearing and faulting in fresh ones. Its content is never looked at.
struct SpareBuffer {
    std::mutex lock;
    char* data = nullptr;
    size_t length = 0;
};

SpareBuffer& spare() {
    static SpareBuffer buffer;
    return buffer;
}

// A spare mapping that fits, without holding on to one far larger than needed.
char* takeSpare(size_t length) {
    SpareBuffer& buffer = spare();
    const std::lock_guard<std::mutex> held(buffer.lock);
    if (buffer.data == nullptr || buffer.length != length) {
        return nullptr;
    }
    return std::exchange(buffer.data, nullptr);
}

// Marked free, the spare costs nothing that the system needs elsewhere; a buffer beyond any
// ordinary bookmark file is not worth holding on to.
constexpr size_t kLargestSpare = size_t{256} << 20;

void keepAsSpare(char* data, size_t length) {
    if (length > kLargestSpare) {
        ::munmap(data, length);
        return;
    }
    ::madvise(data, length, MADV_FREE);
    SpareBuffer& buffer = spare();
    const std::lock_guard<std::mutex> held(buffer.lock);
    if (buffer.data != nullptr) {
        ::munmap(buffer.data, buffer.length);
    }
    buffer.data = data;
    buffer.length = length;
}

// Mapped lengths come in whole huge pages, so that files of about one size share a spare.
size_t mappedLengthFor(size_t capacity) {
    constexpr size_t kHugePage = size_t{2} << 20;
    return (capacity + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void BufferRelease::operator()(char* data) const {
    if (mappedLength != 0) {
        keepAsSpare(data, mappedLength);
    } else {
        delete[] data;
    }
}

FileBytes::FileBytes(size_t capacity) : m_capacity(std::max<size_t>(capacity, 1)) {
    if (m_capacity < kMappedFrom) {
        m_data = {new char[m_capacity], BufferRelease{}};
        return;
    }
    const size_t length = mappedLengthFor(m_capacity);
    if (char* reused = takeSpare(length)) {
        m_data = {reused, BufferRelease{length}};
        return;
    }
    void* mapped =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    ::madvise(mapped, length, MADV_HUGEPAGE);
    m_data = {static_cast<char*>(mapped), BufferRelease{length}};
}

void FileBytes::grow() {
    FileBytes larger(m_capacity * 2);
    std::copy_n(m_data.get(), m_size, larger.m_data.get());
    larger.m_size = m_size;
    *this = std::move(larger);
}

}  // namespace wendrel::platform
