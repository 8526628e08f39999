/*
 * Checks twip and pixel conversions against fixed numbers, once the screen is known to have the
 * density they assume.
 */
#include "platform/twips.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace wendrel {
namespace {

// Wine's screen reports 96 dots per inch: 15 twips per pixel.
TEST(WindowsTwips, FollowTheScreensDotsPerInch) {
    const HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dotsPerInch, 96);
    EXPECT_EQ(platform::twipsPerPixel(), 15.0F);
    EXPECT_EQ(platform::twipsToPixels(4455.0F), 297);
    // 7 / 15 is about 0.47 and 8 / 15 about 0.53: the result is rounded to the nearest pixel, not
    // truncated.
    EXPECT_EQ(platform::twipsToPixels(7.0F), 0);
    EXPECT_EQ(platform::twipsToPixels(8.0F), 1);
    EXPECT_EQ(platform::pixelsToTwips(55), 825.0F);
}

}  // namespace
}  // namespace wendrel
