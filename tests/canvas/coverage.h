#pragma once

#include "canvas/rasterizer.h"
#include "graphics/image_ref.h"

#include <cstdint>
#include <span>
#include <vector>

namespace test {

/// A blitter that records each pixel's running coverage sum (1/32768 pixel per unit, signed)
/// instead of drawing, and consumes the deltas as a real blitter does.
struct CoverageCapture {
    CoverageCapture(int w, int h) : width(w), sums(std::size_t(w) * h, 0), masks(h, 0) {}

    varno::Blitter blitter() noexcept { return {this, &capture}; }
    int at(int x, int y) const { return sums[y * width + x]; }
    double area() const; // total |coverage| in pixels

    static void capture(void* self, const varno::BlitRow& row) noexcept;

    int width;
    std::vector<int> sums;
    std::vector<std::uint64_t> masks; // the first mask word of each row
    int calls = 0;
};

/// Area of the polygon (any winding, not self-intersecting) inside the pixel square (x, y).
double pixelArea(std::span<const varno::vec2f> polygon, int x, int y);

/// The pixels of a picture held by the test, with a view of them.
struct Picture {
    Picture(int w, int h, varno::RGBA fill = {0, 0, 0, 255})
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    varno::ImageRef<varno::RGBA> ref() {
        return {width, height, std::int64_t(width) * 4, pixels.data()};
    }
    varno::RGBA& at(int x, int y) { return pixels[y * width + x]; }

    int width;
    int height;
    std::vector<varno::RGBA> pixels;
};

} // namespace test
