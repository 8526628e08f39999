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

std::string longestStretchWithoutIOrK(std::u16string_view query) {
    if (!platform::isAscii(query)) {
        return {};
    }
    std::u16string_view longest;
    size_t start = 0;
    for (size_t i = 0; i <= query.size(); ++i) {
        if (i == query.size() || query[i] == u'i' || query[i] == u'k') {
            if (i - start > longest.size()) {
                longest = query.substr(start, i - start);
            }
            start = i + 1;
        }
    }
    return std::string(longest.begin(), longest.end());
}

// A block of bytes in whatever vector registers the processor has.
using Block16 = unsigned char __attribute__((vector_size(16)));

template <typename Block>
[[gnu::always_inline]] inline Block load(const char* at) {
    Block block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

template <typename Block, typename Mask>
[[gnu::always_inline]] inline bool anySet(const Mask& mask) {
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
    for (; at + sizeof(Block) <= lastStart + 1; at += sizeof(Block)) {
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

// Where the processor has AVX2 (chosen when the program runs), two blocks of 32 places are
// tested at once.
[[gnu::target("avx2")]] size_t firstFittingBlockWide(const char* bytes, size_t at, size_t lastStart,
                                                     size_t length, unsigned char first,
                                                     unsigned char last, unsigned char firstFold,
                                                     unsigned char lastFold) {
    const __m256i firsts = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i lasts = _mm256_set1_epi8(static_cast<char>(last));
    const __m256i firstFolds = _mm256_set1_epi8(static_cast<char>(firstFold));
    const __m256i lastFolds = _mm256_set1_epi8(static_cast<char>(lastFold));
    for (; at + 64 <= lastStart + 1; at += 64) {
        const __m256i fits =
            _mm256_or_si256(fitsAt(bytes + at, length, firsts, lasts, firstFolds, lastFolds),
                            fitsAt(bytes + at + 32, length, firsts, lasts, firstFolds, lastFolds));
        if (!_mm256_testz_si256(fits, fits)) {
            return at;
        }
    }
    return at;
}

const bool kWideBlocks = __builtin_cpu_supports("avx2");
constexpr size_t kWideBlock = 64;
#else
constexpr bool kWideBlocks = false;
constexpr size_t kWideBlock = 16;
size_t firstFittingBlockWide(const char*, size_t at, size_t, size_t, unsigned char, unsigned char,
                             unsigned char, unsigned char) {
    return at;
}
#endif

size_t firstFittingBlockNarrow(const char* bytes, size_t at, size_t lastStart, size_t length,
                               unsigned char first, unsigned char last, unsigned char firstFold,
                               unsigned char lastFold) {
    return firstFittingBlock<Block16>(bytes, at, lastStart, length, first, last, firstFold,
                                      lastFold);
}

}  // namespace

QueryBytes::QueryBytes(std::u16string_view query)
    : m_sought(longestStretchWithoutIOrK(query)),
      m_coversQuery(!m_sought.empty() && m_sought.size() == query.size()) {
    if (!m_sought.empty()) {
        m_firstFold = caseBit(m_sought.front());
        m_lastFold = caseBit(m_sought.back());
    }
}

bool QueryBytes::soughtAt(std::string_view bytes, size_t at) const {
    for (size_t k = 0; k < m_sought.size(); ++k) {
        if (asciiLower(bytes[at + k]) != static_cast<unsigned char>(m_sought[k])) {
            return false;
        }
    }
    return true;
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
    const auto blockAfter = kWideBlocks ? firstFittingBlockWide : firstFittingBlockNarrow;
    const size_t width = kWideBlocks ? kWideBlock : 16;
    size_t at = from;
    while (at <= lastStart) {
        const size_t block =
            blockAfter(bytes.data(), at, lastStart, length, first, last, m_firstFold, m_lastFold);
        const size_t blockEnd = std::min(block + width, lastStart + 1);
        for (at = block; at < blockEnd; ++at) {
            if (soughtAt(bytes, at)) {
                return at;
            }
        }
    }
    return std::string_view::npos;
}

}  // namespace wendrel
