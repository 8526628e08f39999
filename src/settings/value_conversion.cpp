/*
 * Converts a stored registry value into the integer, single or text a caller asks for, by testing
 * which alternative the RegValue holds. Text headed for a number goes through one strict decimal
 * parser, and both integer forms and the range check for singles go through one rounding routine,
 * so they agree on what is acceptable. A failed conversion travels up as an empty optional, never
 * as a substitute number. The functions share no state and can be called in any order.
 */
#include "settings/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace wendrel {

namespace {

// Longer texts are never numbers this program wrote; refusing them keeps a huge text cheap.
constexpr size_t kLongestNumber = 64;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Accepts "5", "-.5" and "5.", but refuses ".", "- 5", "1e5" and "1 2": after trimming and one
// sign, only digits and a single point may remain, with at least one digit. The length limit
// counts the sign but not the outer blanks.
std::optional<double> decimalNumber(std::u16string_view text) {
    text = trimmed(text);
    if (text.size() > kLongestNumber) {
        return std::nullopt;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    std::string ascii;
    bool digit = false;
    bool point = false;
    for (const char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    if (!digit) {
        return std::nullopt;
    }
    // The sign was taken off above because from_chars does not accept a leading plus.
    double number = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -number : number;
}

// Tests the range before the cast, so 32768 gives an empty result for int16_t instead of wrapping
// to -32768.
template <typename Narrow>
std::optional<Narrow> narrowed(std::optional<int32_t> number) {
    if (!number || *number < std::numeric_limits<Narrow>::min() ||
        *number > std::numeric_limits<Narrow>::max()) {
        return std::nullopt;
    }
    return static_cast<Narrow>(*number);
}

std::u16string ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::optional<int32_t> roundHalfToEven(double number) {
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    double rounded = std::floor(number);
    const double fraction = number - rounded;
    // 2.5 has the even floor 2 and stays 2; 3.5 goes up to 4. For -2.5 the floor is -3 and fmod
    // gives -1, hence the comparison with 0 rather than 1; the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    // Checked after rounding, since 2147483647.5 only leaves the range by rounding up; casting it
    // then would be undefined.
    if (rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(rounded);
}

std::optional<int32_t> toInt32(const RegValue& value) {
    if (const auto* small = std::get_if<int16_t>(&value)) {
        return *small;
    }
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return *number;
    }
    if (const auto* single = std::get_if<float>(&value)) {
        return roundHalfToEven(*single);
    }
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        const std::optional<double> number = decimalNumber(*text);
        return number ? roundHalfToEven(*number) : std::nullopt;
    }
    return 0;
}

std::optional<int16_t> toInt16(const RegValue& value) {
    return narrowed<int16_t>(toInt32(value));
}

std::optional<float> toSingle(const RegValue& value) {
    std::optional<double> number;
    if (const auto* single = std::get_if<float>(&value)) {
        number = *single;
    } else if (const auto* text = std::get_if<std::u16string>(&value)) {
        number = decimalNumber(*text);
    } else {
        number = toInt32(value);
    }
    // Rounding checks that the number is finite and within the stored form's range.
    if (!number || !roundHalfToEven(*number)) {
        return std::nullopt;
    }
    // The unrounded number is returned, so 1.5 stays 1.5.
    return static_cast<float>(*number);
}

std::u16string toText(const RegValue& value) {
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        return *text;
    }
    if (const auto* single = std::get_if<float>(&value)) {
        char digits[64];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // float; it adds no terminator, so the length comes from result.ptr.
        const auto result = std::to_chars(digits, digits + sizeof digits, *single);
        return ascii(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }
    if (const auto* small = std::get_if<int16_t>(&value)) {
        return ascii(std::to_string(*small));
    }
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return ascii(std::to_string(*number));
    }
    return {};
}

}  // namespace wendrel
