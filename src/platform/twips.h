#pragma once

namespace wendrel::platform {

// The screen's twips per pixel: 1440 divided by its logical dots per inch (15 at 96 dpi). On
// Windows the dots per inch are the screen's LOGPIXELSX.
float twipsPerPixel();

// The twips per pixel of a screen of so many dots per inch; 15, as at 96 dpi, when the screen
// tells none (zero or less).
float twipsPerPixelAt(double dotsPerInch);

// A length or position in twips as whole pixels, rounded to the nearest.
int twipsToPixels(float twips);

// Whole pixels as twips.
float pixelsToTwips(int pixels);

}  // namespace wendrel::platform

#ifndef _WIN32
class QWidget;

namespace wendrel::platform {

// Sets a control's place and size, given in twips relative to its container.
void placeInTwips(QWidget& control, float left, float top, float width, float height);

}  // namespace wendrel::platform
#endif
