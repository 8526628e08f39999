#include "platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/ascii.h"

namespace wendrel::platform {

namespace {

// The conversion functions count in int, so a huge text goes through in slices.
constexpr size_t kSliceUnits = size_t{1} << 29;

bool codePageHasDoubleBytes() {
    CPINFO info{};
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

// A slice of bytes must not end between the two bytes of one character.
size_t byteSliceLength(std::string_view rest) {
    if (rest.size() <= kSliceUnits) {
        return rest.size();
    }
    if (!codePageHasDoubleBytes()) {
        return kSliceUnits;
    }
    size_t length = 0;
    while (length < kSliceUnits) {
        length += IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(rest[length])) ? 2 : 1;
    }
    return std::min(length, rest.size());
}

// Nor may a slice of text end inside a surrogate pair.
size_t textSliceLength(std::u16string_view rest) {
    if (rest.size() <= kSliceUnits) {
        return rest.size();
    }
    return IS_HIGH_SURROGATE(rest[kSliceUnits - 1]) ? kSliceUnits - 1 : kSliceUnits;
}

// UTF-8 slices end before a character's continuation bytes.
size_t utf8SliceLength(std::string_view rest) {
    size_t length = std::min(rest.size(), kSliceUnits);
    for (int backOff = 0; backOff < 3 && length < rest.size() &&
                          (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80;
         ++backOff) {
        --length;
    }
    return length;
}

std::u16string decode(UINT codePage, std::string_view bytes,
                      size_t (*sliceLength)(std::string_view)) {
    if (isAscii(bytes)) {
        return std::u16string(bytes.begin(), bytes.end());
    }
    std::u16string text;
    while (!bytes.empty()) {
        const size_t slice = sliceLength(bytes);
        const int length = static_cast<int>(slice);
        const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
        if (needed <= 0) {
            throw std::bad_alloc();
        }
        const size_t at = text.size();
        text.resize(at + static_cast<size_t>(needed));
        MultiByteToWideChar(codePage, 0, bytes.data(), length,
                            reinterpret_cast<wchar_t*>(text.data() + at), needed);
        bytes.remove_prefix(slice);
    }
    return text;
}

// The flags are dropped where the code page takes none, as a UTF-8 code page does (it has
// every character anyway).
std::string encode(UINT codePage, DWORD flags, std::u16string_view text) {
    if (isAscii(text)) {
        return std::string(text.begin(), text.end());
    }
    std::string bytes;
    while (!text.empty()) {
        const size_t slice = textSliceLength(text);
        const auto* units = reinterpret_cast<const wchar_t*>(text.data());
        const int length = static_cast<int>(slice);
        int needed =
            WideCharToMultiByte(codePage, flags, units, length, nullptr, 0, nullptr, nullptr);
        if (needed <= 0 && flags != 0 && GetLastError() == ERROR_INVALID_FLAGS) {
            flags = 0;
            needed =
                WideCharToMultiByte(codePage, flags, units, length, nullptr, 0, nullptr, nullptr);
        }
        if (needed <= 0) {
            throw std::bad_alloc();
        }
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(needed));
        WideCharToMultiByte(codePage, flags, units, length, bytes.data() + at, needed, nullptr,
                            nullptr);
        text.remove_prefix(slice);
    }
    return bytes;
}

}  // namespace

std::u16string fromCodePage(std::string_view bytes) {
    return decode(CP_ACP, bytes, byteSliceLength);
}

std::u16string fromUtf8(std::string_view bytes) {
    return decode(CP_UTF8, bytes, utf8SliceLength);
}

std::string toUtf8(std::u16string_view text) {
    // A lone surrogate becomes U+FFFD, as on Linux.
    return encode(CP_UTF8, 0, text);
}

std::string toCodePage(std::u16string_view text) {
    // Without best fit, a character the code page lacks becomes "?" rather than a look-alike
    // (a full-width "\\" would otherwise turn into a real one).
    return encode(CP_ACP, WC_NO_BEST_FIT_CHARS, text);
}

}  // namespace wendrel::platform
