#include "platform/icon_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace wendrel::platform {

namespace {

bool withinBounds(const QSize& size) {
    return size.width() <= kLargestIconSide && size.height() <= kLargestIconSide;
}

// Of several images (an ICO's), the one nearest the size.
void jumpToNearest(QImageReader& reader, int wantedSize) {
    const int count = reader.imageCount();
    int best = -1;
    int bestSide = 0;
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        const int side = std::max(reader.size().width(), reader.size().height());
        const bool better =
            best < 0 ||
            (bestSide < wantedSize ? side > bestSide : side >= wantedSize && side < bestSide);
        if (withinBounds(reader.size()) && better) {
            best = i;
            bestSide = side;
        }
    }
    reader.jumpToImage(std::max(best, 0));
}

}  // namespace

std::optional<IconPixels> decodeIconImage(std::string_view bytes, int wantedSize) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "svg") {
        reader.setScaledSize(QSize(wantedSize, wantedSize));
    } else if (reader.imageCount() > 1) {
        jumpToNearest(reader, wantedSize);
    }
    if (format.isEmpty() || (format != "svg" && !withinBounds(reader.size()))) {
        return std::nullopt;
    }
    const QImage image = reader.read().convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull() || !withinBounds(image.size())) {
        return std::nullopt;
    }
    IconPixels pixels{image.width(), image.height(), {}};
    pixels.rgba.reserve(static_cast<size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        pixels.rgba.insert(pixels.rgba.end(), line, line + image.width() * 4);
    }
    return pixels;
}

}  // namespace wendrel::platform
