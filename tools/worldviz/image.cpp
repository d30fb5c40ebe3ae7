/*
 * Keeps a picture as rows of three-byte pixels, top row first with no padding, and every method
 * finds a pixel at (y * width + x) * 3. Painting and pasting clip at the right and bottom edges
 * only, so positions must not be negative.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The writer is compiled privately into this file: raylib carries its own copy of the
// same functions, and static linkage keeps the two from colliding.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace worldviz {

// Widening before multiplying keeps the byte count of a large image from overflowing int.
RgbImage::RgbImage(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

// With scale 4, cell (2,1) covers x 8 to 11 and y 4 to 7.
void RgbImage::fillCell(int x, int y, int scale, Rgb colour) {
    for (int py = y * scale; py < (y + 1) * scale && py < height_; ++py) {
        for (int px = x * scale; px < (x + 1) * scale && px < width_; ++px) {
            const std::size_t i = (static_cast<std::size_t>(py) * width_ + px) * 3;
            pixels_[i] = colour.r;
            pixels_[i + 1] = colour.g;
            pixels_[i + 2] = colour.b;
        }
    }
}

void RgbImage::paste(const RgbImage& other, int left, int top) {
    for (int y = 0; y < other.height_ && top + y < height_; ++y) {
        for (int x = 0; x < other.width_ && left + x < width_; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * other.width_ + x) * 3;
            const std::size_t to = (static_cast<std::size_t>(top + y) * width_ + left + x) * 3;
            std::copy_n(other.pixels_.begin() + static_cast<long>(from), 3, pixels_.begin() + static_cast<long>(to));
        }
    }
}

// The last argument is the length of a row in bytes, and the writer returns 0 on failure.
void RgbImage::writePng(const std::string& path) const {
    if (stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) == 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Needs at least one stop. With four stops, t = 0.5 falls at position 1.5, halfway between the
// second and third, so channels of 70 and 160 blend to 115.
Rgb ramp(const std::vector<Rgb>& stops, double t) {
    const double position = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(position));
    // At t = 1 the lower stop is already the last one, so the upper index is held there to stay in
    // bounds.
    const std::size_t high = std::min(low + 1, stops.size() - 1);
    const double f = position - static_cast<double>(low);
    auto mix = [f](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + f * (static_cast<double>(b) - a)));
    };
    return {mix(stops[low].r, stops[high].r), mix(stops[low].g, stops[high].g), mix(stops[low].b, stops[high].b)};
}

}  // namespace worldviz
