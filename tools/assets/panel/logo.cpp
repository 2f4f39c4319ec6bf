#include "logo.h"

#include "canvas/canvas.h"
#include "graphics/owned_image.h"
#include "panel_style.h"

#include <algorithm>
#include <cmath>

namespace artwork {

using namespace varno;

namespace {

RGBA opaque(Rgb c) {
    return {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255};
}

struct Point {
    float x, y;
};

/// A polyline as one quad per segment with square ends, all turned the same way.
void strokePath(Canvas& canvas, std::initializer_list<Point> points, float width) {
    canvas.beginPath();
    const float h = width / 2;
    const Point* previous = nullptr;
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): an initializer_list is never null
    for (const Point& p : points) {
        if (previous) {
            const float dx = p.x - previous->x;
            const float dy = p.y - previous->y;
            const float length = std::hypot(dx, dy);
            const float ux = dx / length * h;
            const float uy = dy / length * h;
            const Point a{previous->x - ux, previous->y - uy};
            const Point b{p.x + ux, p.y + uy};
            canvas.moveTo(a.x + uy, a.y - ux);
            canvas.lineTo(b.x + uy, b.y - ux);
            canvas.lineTo(b.x - uy, b.y + ux);
            canvas.lineTo(a.x - uy, a.y + ux);
            canvas.closePath();
        }
        previous = &p;
    }
    canvas.fill();
}

constexpr Rgb cream{226, 220, 207};

/// Inside the roundel's inner disc, which has a radius of 39.
constexpr Point vShape[] = {{47, 33}, {57, 33}, {70, 66}, {83, 31}, {93, 31}, {71, 82}, {69, 82}};

} // namespace

std::vector<std::uint8_t> drawLogo() {
    OwnedImage<RGBA> image;
    image.setSize(logoWidth, logoHeight);
    const ImageRef<RGBA> pixels = image.imageRef();
    for (int y = 0; y < logoHeight; ++y)
        std::fill_n(pixels.scanline(y), logoWidth, RGBA{0, 0, 0, 0});

    Canvas canvas;
    canvas.initialize(pixels);
    canvas.fillStyle(opaque(style::faceInk));
    canvas.fillCircle(logoDisc.cx, logoDisc.cy, logoDisc.radius);
    canvas.fillStyle(opaque(cream));
    canvas.fillCircle(logoDisc.cx, logoDisc.cy, logoDisc.radius - 4.5f);
    canvas.fillStyle(opaque(style::faceInk));
    canvas.fillCircle(logoDisc.cx, logoDisc.cy, logoDisc.radius - 7);

    // The V, in the face's cream, its right arm standing higher like a transient's attack...
    canvas.fillStyle(opaque(cream));
    canvas.beginPath();
    canvas.moveTo(vShape[0].x, vShape[0].y);
    for (const Point& p : vShape)
        canvas.lineTo(p.x, p.y);
    canvas.fill();
    // ...which rings out in the accent red.
    canvas.fillStyle(opaque(style::accent));
    strokePath(canvas, {{91, 32.5f}, {96.5f, 49}, {100.5f, 39.5f}, {104, 45.5f}}, 4);

    // The canvas leaves colour multiplied by coverage; the logo is stored with straight alpha.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(logoWidth) * logoHeight * 4);
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) {
            const RGBA p = pixels.at(x, y);
            const auto straight = [&](std::uint8_t c) {
                return p.a == 0 ? std::uint8_t(0)
                                : static_cast<std::uint8_t>(std::min(255, c * 255 / p.a));
            };
            bytes.insert(bytes.end(), {straight(p.r), straight(p.g), straight(p.b), p.a});
        }
    return bytes;
}

} // namespace artwork
