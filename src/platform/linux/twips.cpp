/*
 * Gives the twips per pixel at the primary screen's horizontal logical density, passing on a
 * density of 0 when there is no screen, and places widgets measured in twips.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wendrel::platform {

float twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixelAt(screen != nullptr ? screen->logicalDotsPerInchX() : 0.0);
}

void placeInTwips(QWidget& control, float left, float top, float width, float height) {
    control.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

}  // namespace wendrel::platform
