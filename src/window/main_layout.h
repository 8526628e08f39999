#pragma once

#include "window/design_place.h"

namespace wendrel {

// The main window's design: the inner size and the five controls in their frame.
inline constexpr float kDesignInnerWidth = 4455.0F;
inline constexpr float kDesignInnerHeight = 420.0F;
inline constexpr DesignPlace kFrameDesign{0.0F, -45.0F, 3360.0F, 480.0F};
inline constexpr DesignPlace kPreferencesDesign{2835.0F, 135.0F, 465.0F, 285.0F};
inline constexpr DesignPlace kResultDesign{45.0F, 135.0F, 1455.0F, 315.0F};
inline constexpr DesignPlace kInputDesign{45.0F, 135.0F, 1965.0F, 285.0F};
inline constexpr DesignPlace kCancelDesign{2070.0F, 135.0F, 465.0F, 240.0F};

// The window's outer height in its normal state, in twips, with the frame as at 96 dpi.
inline constexpr float kNormalHeight = 825.0F;
// Twips to a pixel of the window manager's frame: its pixels counted as at 96 dpi.
inline constexpr float kFrameTwipsPerPixel = 15.0F;

// The height of the window manager's frame around the window (title bar and borders), as the
// view measures it.
struct WindowFrameHeight {
    float pixelsAt96Dpi;  // its pixels as drawn at 96 dpi
    float twips;          // the window's own pixels it takes, in the screen's twips
};

// The window's heights in its normal state, in twips.
struct NormalHeight {
    float client;
    float outer;
};

// 825 twips with the frame counted as at 96 dpi: a frame that does not grow with the toolkit's
// scale leaves the inside as high as at 1x.
NormalHeight normalHeightFor(const WindowFrameHeight& frame);

// What the layout changes for a window of a given outer width, in twips.
struct MainLayout {
    float frameWidth;
    float preferencesLeft;
    float inputWidth;
    float resultWidth;
};

// The widths and the Pref button's place that follow a window this many twips wide.
MainLayout layoutForWidth(float windowWidth);

}  // namespace wendrel
