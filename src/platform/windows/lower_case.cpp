/*
 * Lower-cases UTF-16 text: pure ASCII unit by unit, other text through LCMapStringEx in slices
 * whose results are joined in order. Each slice is mapped twice, first to learn the length needed
 * and then to write into the grown result.
 */
#include "platform/lower_case.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/ascii.h"

namespace wendrel::platform {

namespace {

// LCMapStringEx takes its lengths as int, so a slice has to stay below that range.
constexpr size_t kSliceUnits = size_t{1} << 29;

size_t sliceLength(std::u16string_view rest) {
    if (rest.size() <= kSliceUnits) {
        return rest.size();
    }
    // A surrogate pair must not be split: when the unit at index 536870911 is a high surrogate,
    // the slice ends before it and the next one starts with it.
    return IS_HIGH_SURROGATE(rest[kSliceUnits - 1]) ? kSliceUnits - 1 : kSliceUnits;
}

}  // namespace

std::u16string toLower(std::u16string_view text) {
    if (isAscii(text)) {
        std::u16string lower(text.size(), u'\0');
        std::transform(text.begin(), text.end(), lower.begin(), asciiLower<char16_t>);
        return lower;
    }
    // The invariant locale, so that the fold is the same whatever the user's regional settings.
    std::u16string lower;
    while (!text.empty()) {
        const size_t slice = sliceLength(text);
        const auto* units = reinterpret_cast<const wchar_t*>(text.data());
        const int length = static_cast<int>(slice);
        const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length,
                                         nullptr, 0, nullptr, nullptr, 0);
        if (needed <= 0) {
            throw std::bad_alloc();
        }
        const size_t at = lower.size();
        lower.resize(at + static_cast<size_t>(needed));
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length,
                      reinterpret_cast<wchar_t*>(lower.data() + at), needed, nullptr, nullptr, 0);
        text.remove_prefix(slice);
    }
    return lower;
}

}  // namespace wendrel::platform
