/*
 * Converts between twips and whole pixels by the screen's twips per pixel.
 */
#include "platform/twips.h"

#include <cmath>

namespace wendrel::platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr float kFallbackTwipsPerPixel = 15.0F;

}  // namespace

float twipsPerPixelAt(double dotsPerInch) {
    return dotsPerInch > 0.0 ? static_cast<float>(kTwipsPerInch / dotsPerInch)
                             : kFallbackTwipsPerPixel;
}

// Halves round away from zero: at 15 twips per pixel, 22.5 twips give 2 pixels and -22.5 give -2.
int twipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

float pixelsToTwips(int pixels) {
    return static_cast<float>(pixels) * twipsPerPixel();
}

}  // namespace wendrel::platform
