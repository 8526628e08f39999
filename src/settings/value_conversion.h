#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/registry_access.h"

// A RegValue in the form a caller needs. A text counts as a number when it is a plain decimal
// (a fraction rounds half to even); the empty value counts as 0.
namespace wendrel {

// The number rounded to the nearest integer, a half going to the even neighbour. Returns an
// empty optional for a number that is not finite or lies outside the signed 32-bit range.
std::optional<int32_t> roundHalfToEven(double number);

// The value as a signed 32-bit integer; empty when it has none (a text that is not a number, a
// number outside the 32-bit range).
std::optional<int32_t> toInt32(const RegValue& value);

// The value as a signed 16-bit integer; empty when it has none or lies outside the 16-bit range.
std::optional<int16_t> toInt16(const RegValue& value);

// The value as a single-precision number within the signed 32-bit range; empty otherwise.
std::optional<float> toSingle(const RegValue& value);

// The value as text: a text as it is, a number as its decimal digits, nothing as the empty text.
std::u16string toText(const RegValue& value);

}  // namespace wendrel
