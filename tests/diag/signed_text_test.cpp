/*
 * Checks that signedText writes floats and 64-bit integers with a blank or a minus sign in front.
 */
#include "diag/signed_text.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(SignedText, SingleValuesTakeABlankForTheSignAndNoLeadingZero) {
    // A fraction drops its zero, so -0.5 gives "-.5", but zero itself keeps its digit.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {812.25f, " 812.25"},  {0.5f, " .5"},
        {12.0f, " 12"},        {-0.5f, "-.5"},
        {0.0f, " 0"},          {86399.99f, " 86399.99"},
        {0.01f, " .01"},       {1234567.f, " 1234567"},
        {1.5e-8f, " 1.5E-08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(test::u8(signedText(c.value)), c.text);
    }
}

TEST(SignedText, WholeNumbersKeepAllTheirDigits) {
    EXPECT_EQ(test::u8(signedText(int64_t{3})), " 3");
    // Too large for 32 bits, and a float would round its last digits.
    EXPECT_EQ(test::u8(signedText(int64_t{123456789012})), " 123456789012");
    EXPECT_EQ(test::u8(signedText(int64_t{-7})), "-7");
}

}  // namespace
}  // namespace wendrel
