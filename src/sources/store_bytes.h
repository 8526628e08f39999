#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/input_file.h"

namespace wendrel {

// The bytes of a store's file, read at any place: from the file while it is open, or from a
// copy already in memory. Holds neither; the file or the bytes outlive it.
class StoreBytes {
  public:
    StoreBytes() = default;
    explicit StoreBytes(platform::InputFile& file) : m_file(&file) {}
    explicit StoreBytes(std::string_view bytes) : m_bytes(bytes) {}

    // Fills up to size bytes from the offset: how many there were (fewer at the end), or an empty
    // optional when the read failed.
    std::optional<size_t> read(uint64_t offset, char* into, size_t size) const;
    // Whether all size bytes from the offset could be read.
    bool readExactly(uint64_t offset, char* into, size_t size) const;
    // The size now; an empty optional when it cannot be asked.
    std::optional<uint64_t> size() const;

  private:
    platform::InputFile* m_file = nullptr;
    std::string_view m_bytes;
};

}  // namespace wendrel
