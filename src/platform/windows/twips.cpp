#include "platform/twips.h"

#include <windows.h>

namespace wendrel::platform {

namespace {

constexpr float kTwipsPerInch = 1440.0F;
constexpr float kFallbackTwipsPerPixel = 15.0F;

}  // namespace

float twipsPerPixel() {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return kFallbackTwipsPerPixel;
    }
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dotsPerInch > 0 ? kTwipsPerInch / static_cast<float>(dotsPerInch)
                           : kFallbackTwipsPerPixel;
}

}  // namespace wendrel::platform
