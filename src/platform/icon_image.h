#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wendrel::platform {

// An icon's pixels: width × height, rows top first, four bytes a pixel in the order red,
// green, blue, alpha, not premultiplied.
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The largest side an icon's image may have: a larger one is not decoded.
inline constexpr int kLargestIconSide = 1024;

// The pixels of PNG, ICO or SVG bytes: of an ICO the image nearest wantedSize (the smallest not
// smaller, else the largest), an SVG drawn at wantedSize. An empty optional when the bytes do
// not decode or an image is larger than kLargestIconSide. Safe on any thread.
std::optional<IconPixels> decodeIconImage(std::string_view bytes, int wantedSize);

}  // namespace wendrel::platform
