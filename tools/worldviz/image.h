// A small RGB raster for the world-building pictures, written out as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldviz {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

class RgbImage {
public:
    RgbImage(int width, int height, Rgb background = {});

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // Paints the square of side `scale` whose top-left corner is (x * scale, y * scale).
    void fillCell(int x, int y, int scale, Rgb colour);
    // Copies another image in with its top-left corner at (left, top).
    void paste(const RgbImage& other, int left, int top);
    // Throws std::runtime_error naming the path when the file cannot be written.
    void writePng(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// Linear blend between colour stops spread evenly over [0, 1]; t is clamped.
Rgb ramp(const std::vector<Rgb>& stops, double t);

}  // namespace worldviz
