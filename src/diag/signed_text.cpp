#include "diag/signed_text.h"

#include <cstdio>
#include <string>

namespace wendrel {

namespace {

std::u16string withSignPlace(std::string digits) {
    if (digits.front() != '-') {
        digits.insert(digits.begin(), ' ');
    }
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string signedText(float value) {
    char buffer[32];
    // %G keeps seven significant digits and drops trailing zeros, and its fixed-point form is
    // independent of the locale here because the program never calls setlocale.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string digits = buffer;
    const size_t zero = digits.front() == '-' ? 1 : 0;
    if (digits.size() > zero + 1 && digits[zero] == '0' && digits[zero + 1] == '.') {
        digits.erase(zero, 1);
    }
    return withSignPlace(std::move(digits));
}

std::u16string signedText(int64_t value) {
    return withSignPlace(std::to_string(value));
}

}  // namespace wendrel
