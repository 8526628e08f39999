// Icons' bytes decoded to pixels, as the lists and the desktop's searches take them: sizes
// chosen from an ICO, an SVG drawn at the size asked, and hostile bytes given no pixels.

#include "platform/icon_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>

namespace wendrel {
namespace {

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

QImage filled(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An ICO of the images, as its header and directory lay them out, each held as PNG bytes.
std::string icoOf(const std::vector<QImage>& images) {
    std::string header("\0\0\1\0", 4);
    header += static_cast<char>(images.size());
    header += '\0';
    std::string data;
    size_t offset = 6 + 16 * images.size();
    for (const QImage& image : images) {
        const std::string png = encoded(image, "PNG");
        const auto side = static_cast<char>(image.width() >= 256 ? 0 : image.width());
        std::string entry{side, side, 0, 0, 1, 0, 32, 0};
        for (const size_t value : {png.size(), offset}) {
            for (int i = 0; i < 4; ++i) {
                entry += static_cast<char>((value >> (8 * i)) & 0xFF);
            }
        }
        header += entry;
        data += png;
        offset += png.size();
    }
    return header + data;
}

QColor firstPixel(const platform::IconPixels& pixels) {
    return QColor(pixels.rgba[0], pixels.rgba[1], pixels.rgba[2], pixels.rgba[3]);
}

TEST(IconImage, DecodesPngAndTakesTheIcoImageNearestTheSize) {
    const std::optional<platform::IconPixels> png =
        platform::decodeIconImage(encoded(filled(16, QColor(10, 20, 30, 128)), "PNG"), 16);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 16);
    EXPECT_EQ(png->rgba.size(), 16u * 16 * 4);
    EXPECT_EQ(firstPixel(*png), QColor(10, 20, 30, 128));

    const std::string ico =
        icoOf({filled(16, Qt::red), filled(32, Qt::green), filled(48, Qt::blue)});
    const struct {
        int wanted;
        int side;
        QColor colour;
    } cases[] = {{16, 16, Qt::red}, {20, 32, Qt::green}, {32, 32, Qt::green}, {64, 48, Qt::blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        const std::optional<platform::IconPixels> pixels = platform::decodeIconImage(ico, c.wanted);
        ASSERT_TRUE(pixels.has_value());
        EXPECT_EQ(pixels->width, c.side);
        EXPECT_EQ(firstPixel(*pixels), c.colour);
    }
}

TEST(IconImage, DrawsAnSvgAtTheSizeAsked) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
        "<rect width='10' height='10' fill='#ff0000'/></svg>";
    const std::optional<platform::IconPixels> pixels = platform::decodeIconImage(svg, 32);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->width, 32);
    EXPECT_EQ(pixels->height, 32);
    EXPECT_EQ(firstPixel(*pixels), QColor(Qt::red));
}

// A PNG whose header claims 60,000 pixels a side: never decoded, so never that memory.
std::string hugePng() {
    std::string png = encoded(filled(1, Qt::red), "PNG");
    const std::string side("\0\0\xea\x60", 4);
    png.replace(16, 4, side);
    png.replace(20, 4, side);
    return png;
}

TEST(IconImage, GivesNoPixelsForHostileBytes) {
    const std::string png = encoded(filled(16, Qt::red), "PNG");
    const std::string cases[] = {
        "",
        std::string("\x89PNG\r\n\x1a\n", 8) + "garbage after the signature",
        png.substr(0, png.size() / 2),
        hugePng(),
        encoded(filled(2048, Qt::red), "PNG"),
        std::string("\0\0\1\0\1\0", 6) + std::string(16, '\xff'),
        "GIF89a",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(platform::decodeIconImage(bytes, 16).has_value());
    }
}

}  // namespace
}  // namespace wendrel
