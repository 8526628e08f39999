#pragma once

#include <cstdint>
#include <string>

namespace wendrel {

// A number as the log writes it: a blank in place of the sign of a value that is not negative,
// at most seven significant digits, "." as the decimal point, no trailing zeros and no zero in
// front of the point (0.5 gives " .5").
std::u16string signedText(float value);

// A whole number with all its digits and a blank in place of a plus sign (12 gives " 12").
std::u16string signedText(int64_t value);

}  // namespace wendrel
