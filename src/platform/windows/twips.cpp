/*
 * Derives twips per pixel from the screen's horizontal dots per inch, passing 0.0 when no screen
 * context is had.
 */
#include "platform/twips.h"

#include <windows.h>

namespace wendrel::platform {

float twipsPerPixel() {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return twipsPerPixelAt(0.0);
    }
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return twipsPerPixelAt(dotsPerInch);
}

}  // namespace wendrel::platform
