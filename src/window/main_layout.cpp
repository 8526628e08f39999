#include "window/main_layout.h"

namespace wendrel {

NormalHeight normalHeightFor(const WindowFrameHeight& frame) {
    const double client = kNormalHeight - double{kFrameTwipsPerPixel} * frame.pixelsAt96Dpi;
    return NormalHeight{
        .client = static_cast<float>(client),
        .outer = static_cast<float>(client + frame.twips),
    };
}

MainLayout layoutForWidth(float windowWidth) {
    // Worked out in double and handed over as float, so whole twips stay exact.
    const double width = windowWidth;
    const double frameWidth = width - 100.0;
    return MainLayout{
        .frameWidth = static_cast<float>(frameWidth),
        .preferencesLeft = static_cast<float>(frameWidth - 540.0),
        .inputWidth = static_cast<float>(width - 200.0 - 540.0),
        .resultWidth = static_cast<float>(width - 200.0),
    };
}

}  // namespace wendrel
