#pragma once

#ifndef _WIN32
class QWidget;

namespace wendrel::platform {

// The height of the window manager's frame around a top-level window, top and bottom together,
// in the screen's own pixels, which do not grow with Qt's scale; 0 while Qt knows of none.
int frameHeightInDevicePixels(const QWidget& window);

}  // namespace wendrel::platform
#endif
