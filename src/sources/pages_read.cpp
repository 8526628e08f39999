#include "sources/pages_read.h"

// Every page read from the database is hashed: XXH3, inlined, hashes many times faster than
// std::hash.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace wendrel {

void PagesRead::note(uint32_t page, uint64_t hash) {
    const auto [noted, added] = hashes.try_emplace(page, hash);
    if (added || hash == 0) {
        return;
    }
    if (noted->second == 0) {
        noted->second = hash;
    } else if (noted->second != hash) {
        changed = true;
    }
}

void PagesRead::merge(const PagesRead& other) {
    changed = changed || other.changed;
    for (const auto& [page, hash] : other.hashes) {
        note(page, hash);
    }
}

uint64_t pageHash(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size()) | 1;
}

}  // namespace wendrel
