#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace wendrel {

// The pages a read took from a database file, each with a hash of its bytes, and whether one of
// them, read twice, changed meanwhile.
struct PagesRead {
    std::unordered_map<uint32_t, uint64_t> hashes;  // by page number, the first being 1
    bool changed = false;

    // Notes a page read, with the hash of its bytes, or 0 when it was not read whole.
    void note(uint32_t page, uint64_t hash);
    // Adds the pages another read took; a page both read with other bytes counts as changed.
    void merge(const PagesRead& other);
};

// The hash of a page's bytes that PagesRead keeps; never 0.
uint64_t pageHash(std::string_view bytes);

}  // namespace wendrel
