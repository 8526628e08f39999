#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace wendrel::platform {

// A file's bytes in one buffer. The buffer is not cleared before the read fills it, so reading
// costs one pass over its memory.
class FileBytes {
  public:
    FileBytes() = default;
    // A buffer with room for capacity bytes and none filled yet; throws std::bad_alloc.
    explicit FileBytes(size_t capacity);

    char* data() { return m_data.get(); }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    std::string_view view() const { return {m_data.get(), m_size}; }

    // Marks the first size bytes as filled; size must not exceed the capacity.
    void setSize(size_t size) { m_size = size; }
    // Doubles the room, keeping the filled bytes; throws std::bad_alloc.
    void grow();

  private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

}  // namespace wendrel::platform
