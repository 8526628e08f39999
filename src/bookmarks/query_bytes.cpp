#include "bookmarks/query_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/ascii.h"

namespace wendrel {

using platform::asciiLower;

namespace {

// An ASCII letter in either case, with this bit set, is its lower-case self; nothing else is.
unsigned char caseBit(char unit) {
    return unit >= 'a' && unit <= 'z' ? 0x20 : 0;
}

// "bikini bar" falls into "b", "n" and " bar" with empty stretches between, and gives " bar". Of
// two stretches of equal length the earlier one stays. A query beyond ASCII, or one of only "i"
// and "k", gives an empty string.
std::string longestStretchWithoutIOrK(std::u16string_view query) {
    if (!platform::isAscii(query)) {
        return {};
    }
    std::u16string_view longest;
    size_t start = 0;
    // Runs one step past the end to close the last stretch; the size is tested first, so that no
    // unit beyond the query is read.
    for (size_t i = 0; i <= query.size(); ++i) {
        if (i == query.size() || query[i] == u'i' || query[i] == u'k') {
            if (i - start > longest.size()) {
                longest = query.substr(start, i - start);
            }
            start = i + 1;
        }
    }
    // Each unit is ASCII by now, so narrowing it to a byte loses nothing.
    return std::string(longest.begin(), longest.end());
}

// True when the sought bytes (in lower case) begin at the place, letter case aside.
[[gnu::always_inline]] inline bool soughtAt(std::string_view bytes, size_t at,
                                            std::string_view sought) {
    for (size_t k = 0; k < sought.size(); ++k) {
        if (asciiLower(bytes[at + k]) != static_cast<unsigned char>(sought[k])) {
            return false;
        }
    }
    return true;
}

// A block of bytes in whatever vector registers the processor has.
using Block16 = unsigned char __attribute__((vector_size(16)));

template <typename Block>
[[gnu::always_inline]] inline Block load(const char* at) {
    Block block;
    // Copied rather than read through a cast pointer, since a place can begin at any address,
    // aligned or not.
    std::memcpy(&block, at, sizeof block);
    return block;
}

template <typename Block, typename Mask>
[[gnu::always_inline]] inline bool anySet(const Mask& mask) {
    // The copy below takes as many bytes as a block has, so the mask must be exactly that large.
    static_assert(sizeof(Mask) == sizeof(Block));
    uint64_t words[sizeof(Block) / 8];
    std::memcpy(words, &mask, sizeof words);
    uint64_t any = 0;
    for (const uint64_t word : words) {
        any |= word;
    }
    return any != 0;
}

// The places from at on whose first and last byte fit, a block at a time: the first block with
// one, or the place where fewer than a block's worth remain.
template <typename Block>
[[gnu::always_inline]] inline size_t firstFittingBlock(const char* bytes, size_t at,
                                                       size_t lastStart, size_t length,
                                                       unsigned char first, unsigned char last,
                                                       unsigned char firstFold,
                                                       unsigned char lastFold) {
    const Block firsts = Block{} + first;
    const Block lasts = Block{} + last;
    const Block firstFolds = Block{} + firstFold;
    const Block lastFolds = Block{} + lastFold;
    // A block is tested only when all its places are possible starts, which also keeps the load at
    // the last byte inside the text. With 40 bytes and a length of 5, lastStart is 35: blocks
    // begin at 0 and 16, and places 32 to 35 are left to the caller.
    for (; at + sizeof(Block) <= lastStart + 1; at += sizeof(Block)) {
        // The second load is shifted by length - 1, so that each lane pairs the first and last
        // byte of the same place. For "news", both "NEWS" and "nuts" fit, which is why a full
        // comparison must follow.
        const auto fits = ((load<Block>(bytes + at) | firstFolds) == firsts) &
                          ((load<Block>(bytes + at + length - 1) | lastFolds) == lasts);
        if (anySet<Block>(fits)) {
            return at;
        }
    }
    return at;
}

#if defined(__x86_64__)
// The 32 places from place on whose first and last byte fit, as a mask.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i fitsAt(const char* place, size_t length,
                                                                  __m256i firsts, __m256i lasts,
                                                                  __m256i firstFolds,
                                                                  __m256i lastFolds) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + length - 1));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, firstFolds), firsts),
                            _mm256_cmpeq_epi8(_mm256_or_si256(tail, lastFolds), lasts));
}

// Where the processor has AVX2 (chosen when the program runs): 32 places at a time, and of a
// block with places whose first and last byte fit, only those places are tested whole. Where
// the sought bytes first begin at or after at, or npos.
[[gnu::target("avx2")]] size_t findWide(std::string_view bytes, size_t at, size_t lastStart,
                                        size_t length, unsigned char first, unsigned char last,
                                        unsigned char firstFold, unsigned char lastFold,
                                        std::string_view sought) {
    const __m256i firsts = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i lasts = _mm256_set1_epi8(static_cast<char>(last));
    const __m256i firstFolds = _mm256_set1_epi8(static_cast<char>(firstFold));
    const __m256i lastFolds = _mm256_set1_epi8(static_cast<char>(lastFold));
    for (; at + 32 <= lastStart + 1; at += 32) {
        auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(
            fitsAt(bytes.data() + at, length, firsts, lasts, firstFolds, lastFolds)));
        while (mask != 0) {
            const size_t place = at + static_cast<size_t>(__builtin_ctz(mask));
            if (soughtAt(bytes, place, sought)) {
                return place;
            }
            mask &= mask - 1;
        }
    }
    for (; at <= lastStart; ++at) {
        if (soughtAt(bytes, at, sought)) {
            return at;
        }
    }
    return std::string_view::npos;
}

const bool kWideBlocks = __builtin_cpu_supports("avx2");
#else
constexpr bool kWideBlocks = false;
size_t findWide(std::string_view, size_t, size_t, size_t, unsigned char, unsigned char,
                unsigned char, unsigned char, std::string_view) {
    return std::string_view::npos;
}
#endif

}  // namespace

QueryBytes::QueryBytes(std::u16string_view query)
    : m_sought(longestStretchWithoutIOrK(query)),
      m_coversQuery(!m_sought.empty() && m_sought.size() == query.size()) {
    if (!m_sought.empty()) {
        m_firstFold = caseBit(m_sought.front());
        m_lastFold = caseBit(m_sought.back());
    }
}

// Blocks of places with no first and last byte that fit are passed over in a few
// instructions; the places of a block that has some are tested one by one.
size_t QueryBytes::find(std::string_view bytes, size_t from) const {
    const size_t length = m_sought.size();
    if (length == 0 || length > bytes.size()) {
        return std::string_view::npos;
    }
    const size_t lastStart = bytes.size() - length;
    const auto first = static_cast<unsigned char>(m_sought.front());
    const auto last = static_cast<unsigned char>(m_sought.back());
    if (kWideBlocks) {
        return findWide(bytes, from, lastStart, length, first, last, m_firstFold, m_lastFold,
                        m_sought);
    }
    size_t at = from;
    while (at <= lastStart) {
        const size_t block = firstFittingBlock<Block16>(bytes.data(), at, lastStart, length, first,
                                                        last, m_firstFold, m_lastFold);
        const size_t blockEnd = std::min(block + 16, lastStart + 1);
        for (at = block; at < blockEnd; ++at) {
            if (soughtAt(bytes, at, m_sought)) {
                return at;
            }
        }
    }
    return std::string_view::npos;
}

}  // namespace wendrel
