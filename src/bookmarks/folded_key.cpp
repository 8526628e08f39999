#include "bookmarks/folded_key.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bookmarks/display_name.h"
#include "bookmarks/joined_threads.h"
#include "platform/ascii.h"
#include "platform/lower_case.h"

namespace wendrel {

using platform::asciiLower;
using platform::isAscii;

namespace {

// An ASCII unit takes one byte and any other unit three: the first above every ASCII byte, then
// the unit's bits from the top down, so that plain byte order stays the order of the units.
void appendOrderPreserving(std::u16string_view units, std::string& bytes) {
    const size_t start = bytes.size();
    bytes.resize(start + 3 * units.size());
    char* out = bytes.data() + start;
    for (const char16_t unit : units) {
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        *out++ = static_cast<char>(0x80 | (unit >> 10));
        *out++ = static_cast<char>((unit >> 5) & 0x1F);
        *out++ = static_cast<char>(unit & 0x1F);
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
}

using Block16 = unsigned char __attribute__((vector_size(16)));
using Mask16 = signed char __attribute__((vector_size(16)));
constexpr size_t kFoldBlock = sizeof(Block16);

// Folds a block of plain ASCII without a backslash into out at once; false, with nothing
// written, for any other block.
bool foldPlainBlock(const char* in, char* out) {
    Block16 units;
    std::memcpy(&units, in, sizeof units);
    const Mask16 stops = (units >= 0x80) | (units == '\\');
    uint64_t words[2];
    std::memcpy(words, &stops, sizeof words);
    if ((words[0] | words[1]) != 0) {
        return false;
    }
    const Mask16 upper = (units >= 'A') & (units <= 'Z');
    const Block16 folded = units | (reinterpret_cast<const Block16&>(upper) & 0x20);
    std::memcpy(out, &folded, sizeof folded);
    return true;
}

// Most keys are plain ASCII: the field is folded and written in one pass, a block at a time
// where it can be, starting again after each backslash, so that what stays is the display
// form's; only a field that turns out not to be ASCII is taken back and lower-cased whole.
template <typename Char>
void appendFoldedKeyBytes(std::basic_string_view<Char> field, std::string& bytes) {
    const size_t start = bytes.size();
    bytes.resize(start + field.size());
    char* const begin = bytes.data() + start;
    char* out = begin;
    size_t displayStart = 0;
    size_t blocksFrom = 0;  // no block is tried before this unit
    for (size_t k = 0; k < field.size(); ++k) {
        if constexpr (sizeof(Char) == 1) {
            if (k >= blocksFrom && k + kFoldBlock <= field.size()) {
                if (foldPlainBlock(field.data() + k, out)) {
                    out += kFoldBlock;
                    k += kFoldBlock - 1;
                    continue;
                }
                blocksFrom = k + kFoldBlock;
            }
        }
        const auto unit = static_cast<std::make_unsigned_t<Char>>(field[k]);
        if (unit >= 0x80) {
            bytes.resize(start);
            const std::u16string wide(field.begin(), field.end());
            appendOrderPreserving(platform::toLower(displayNameView(wide)), bytes);
            return;
        }
        if (unit == '\\') {
            out = begin;
            displayStart = k + 1;
            continue;
        }
        *out++ = static_cast<char>(asciiLower(unit));
    }
    size_t length = static_cast<size_t>(out - begin);
    const std::basic_string_view<Char> display = field.substr(displayStart);
    if (display.size() >= 4 && display[display.size() - 4] == '.' &&
        display[display.size() - 3] == 'u' && display[display.size() - 2] == 'r' &&
        display[display.size() - 1] == 'l') {
        length -= 4;
    }
    bytes.resize(start + length);
}

}  // namespace

void appendOrderedKeyBytes(const FieldText& field, std::string& bytes) {
    field.visit([&](auto units) { appendFoldedKeyBytes(units, bytes); });
}

int compareOrderedKeys(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

// Fewer keys than this are written faster by one thread than by starting others.
constexpr size_t kKeysPerPart = 4000;
constexpr size_t kMostParts = 8;
// Room for the usual title, grown when it is not enough.
constexpr size_t kBytesPerKey = 64;
// How many fields ahead a filling asks for: a list's fields may lie anywhere in memory (in a
// kept store, among the ones that did not match), and the waits for them then overlap.
constexpr size_t kLookAhead = 16;

}  // namespace

OrderedKeyList::Span OrderedKeyList::appendTo(std::string& bytes, uint16_t buffer,
                                              const FieldText& field) {
    const size_t offset = bytes.size();
    appendOrderedKeyBytes(field, bytes);
    const bool cut = bytes.size() - offset > kKeptBytes;
    if (cut) {
        bytes.resize(offset + kKeptBytes);
    }
    return {offset, static_cast<uint32_t>(bytes.size() - offset), buffer, cut};
}

void OrderedKeyList::append(const FieldText& field) {
    if (m_buffersInUse == 0) {
        if (m_buffers.empty()) {
            m_buffers.emplace_back();
        }
        m_buffers[0].clear();
        m_buffersInUse = 1;
    }
    const auto last = static_cast<uint16_t>(m_buffersInUse - 1);
    m_spans.push_back(appendTo(m_buffers[last], last, field));
}

void OrderedKeyList::assign(size_t count, const std::function<FieldText(size_t)>& field) {
    clear();
    const size_t parts = partsWorth(count, kKeysPerPart, kMostParts);
    if (m_buffers.size() < parts) {
        m_buffers.resize(parts);
    }
    m_buffersInUse = parts;
    m_spans.resize(count);
    runOverRanges(count, parts, [&](size_t part, size_t from, size_t to) {
        std::string& bytes = m_buffers[part];
        bytes.clear();
        bytes.reserve((to - from) * kBytesPerKey);
        for (size_t k = from; k < to; ++k) {
            if (k + kLookAhead < to) {
                field(k + kLookAhead).prefetch();
            }
            m_spans[k] = appendTo(bytes, static_cast<uint16_t>(part), field(k));
        }
    });
}

void OrderedKeyList::clear() {
    m_buffersInUse = 0;
    m_spans.clear();
}

void OrderedKeyList::reorder(size_t first, const std::vector<size_t>& places) {
    m_reordered.resize(places.size());
    const size_t parts = partsWorth(places.size(), kKeysPerPart, kMostParts);
    runOverRanges(places.size(), parts, [&](size_t, size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            m_reordered[p] = m_spans[places[p]];
        }
    });
    runOverRanges(places.size(), parts, [&](size_t, size_t from, size_t to) {
        std::copy(m_reordered.begin() + static_cast<std::ptrdiff_t>(from),
                  m_reordered.begin() + static_cast<std::ptrdiff_t>(to),
                  m_spans.begin() + static_cast<std::ptrdiff_t>(first + from));
    });
}

}  // namespace wendrel
