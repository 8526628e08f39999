#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wendrel::platform {

namespace {

constexpr float kTwipsPerInch = 1440.0F;
constexpr float kFallbackTwipsPerPixel = 15.0F;

}  // namespace

float twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->logicalDotsPerInchX() <= 0.0) {
        return kFallbackTwipsPerPixel;
    }
    return kTwipsPerInch / static_cast<float>(screen->logicalDotsPerInchX());
}

void placeInTwips(QWidget& control, float left, float top, float width, float height) {
    control.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

}  // namespace wendrel::platform
