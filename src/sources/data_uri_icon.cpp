#include "sources/data_uri_icon.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/ascii.h"

namespace wendrel {

namespace {

constexpr std::array<int8_t, 256> base64Values() {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < digits.size(); ++i) {
        values[static_cast<unsigned char>(digits[i])] = static_cast<int8_t>(i);
    }
    return values;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Blanks are passed over, "=" ends the bytes; any other character outside the alphabet fails.
std::optional<std::string> base64Decoded(std::string_view text) {
    static constexpr std::array<int8_t, 256> kValues = base64Values();
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        if (isBlank(c)) {
            continue;
        }
        const int8_t value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    return bytes;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (platform::asciiLower(text[i]) != platform::asciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A "%" not followed by two hexadecimal digits stays as written.
std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            bytes.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

}  // namespace

std::optional<PageIcon> iconOfDataUri(std::string_view uri, size_t maxBytes) {
    constexpr std::string_view kScheme = "data:";
    const size_t comma = uri.find(',');
    if (!startsWithIgnoringCase(uri, kScheme) || comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view header = uri.substr(kScheme.size(), comma - kScheme.size());
    const std::string_view payload = uri.substr(comma + 1);
    constexpr std::string_view kBase64 = ";base64";
    const bool base64 =
        header.size() >= kBase64.size() &&
        startsWithIgnoringCase(header.substr(header.size() - kBase64.size()), kBase64);
    // Four base64 characters give three bytes and three percent-encoded ones at least one: text
    // longer than its bytes could be, line breaks allowed for, is no icon within the bound.
    const size_t longest = base64 ? (maxBytes / 3 + 1) * 4 * 2 : maxBytes * 3;
    if (payload.size() > longest) {
        return std::nullopt;
    }
    std::optional<std::string> bytes =
        base64 ? base64Decoded(payload) : std::optional<std::string>(percentDecoded(payload));
    if (!bytes || bytes->size() > maxBytes) {
        return std::nullopt;
    }
    const std::optional<IconKind> kind = iconKindOf(*bytes);
    if (!kind) {
        return std::nullopt;
    }
    return PageIcon{.kind = *kind, .width = 0, .bytes = std::move(*bytes)};
}

}  // namespace wendrel
