#include "platform/twips.h"

#include <cmath>

namespace wendrel::platform {

int twipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

float pixelsToTwips(int pixels) {
    return static_cast<float>(pixels) * twipsPerPixel();
}

}  // namespace wendrel::platform
