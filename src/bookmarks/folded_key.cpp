#include "bookmarks/folded_key.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bookmarks/display_name.h"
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

// Most keys are plain ASCII: the field is folded and written in one pass, starting again after
// each backslash, so that what stays is the display form's; only a field that turns out not to
// be ASCII is taken back and lower-cased whole.
template <typename Char>
void appendFoldedKeyBytes(std::basic_string_view<Char> field, std::string& bytes) {
    const size_t start = bytes.size();
    bytes.resize(start + field.size());
    char* const begin = bytes.data() + start;
    char* out = begin;
    size_t displayStart = 0;
    for (size_t k = 0; k < field.size(); ++k) {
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

void OrderedKeyList::reserve(size_t count, size_t bytesPerKey) {
    m_spans.reserve(count);
    m_bytes.reserve(count * bytesPerKey);
}

void OrderedKeyList::append(const FieldText& field) {
    const size_t offset = m_bytes.size();
    appendOrderedKeyBytes(field, m_bytes);
    const bool cut = m_bytes.size() - offset > kKeptBytes;
    if (cut) {
        m_bytes.resize(offset + kKeptBytes);
    }
    m_spans.push_back({offset, static_cast<uint32_t>(m_bytes.size() - offset), cut});
}

void OrderedKeyList::clear() {
    m_bytes.clear();
    m_spans.clear();
}

void OrderedKeyList::reorder(size_t first, const std::vector<size_t>& places) {
    m_reordered.clear();
    for (const size_t place : places) {
        m_reordered.push_back(m_spans[place]);
    }
    std::copy(m_reordered.begin(), m_reordered.end(),
              m_spans.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace wendrel
