#pragma once

#include "graphics/box.h"
#include "graphics/float_to_int.h"
#include "graphics/image_ref.h"
#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// The blends and round shapes that widgets paint into the PBR maps with. A weight w in 0..1
// becomes the alpha trunc(w M + 0.5), M being 255 for bytes and 65535 for depth, and a pixel p
// blended toward v becomes floor((p (M - alpha) + v alpha) / M). Distances are measured from a
// pixel's integer corner and compared squared.

namespace varno {

/// Blends `pixel` toward `value` by the weight `w`.
template <class Color>
void blendToward(Color& pixel, Color value, float w) noexcept {
    PixelBlend<Color>::blend(pixel, value, coverageToAlpha<Color>(w));
}

/// A channel's value held to 0..255 rather than wrapped; NaN gives 0.
inline std::uint8_t toByte(float v) noexcept {
    return std::uint8_t(clampOrLow(v, 0, 255));
}

/// Per channel, alpha included: trunc(a (1 - t) + b t), held to a byte.
inline RGBA mixTruncated(RGBA a, RGBA b, float t) noexcept {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return toByte(float(x) * (1 - t) + float(y) * t);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

/// Per channel, alpha included: trunc(a (1 - t) + b t + 0.5), held to a byte.
inline RGBA mixRounded(RGBA a, RGBA b, float t) noexcept {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return toByte(float(x) * (1 - t) + float(y) * t + 0.5f);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

/// Calls `visit(pixel, d2)` for the pixels of the square around the disc of radius `r` at
/// (cx, cy) that lie in `image`, d2 being the squared distance from the centre.
template <class Color, class Visit>
void forEachPixelNearDisc(ImageRef<Color> image, float cx, float cy, float r, Visit visit) {
    const auto span = [r](float c, int size) {
        const int begin = std::max(0, truncToInt(c - r - 1));
        const int end = std::min(size, truncToInt(c + r + 1));
        return std::pair{begin, end};
    };
    const auto [x1, x2] = span(cx, image.width);
    const auto [y1, y2] = span(cy, image.height);
    for (int y = y1; y < y2; ++y) {
        Color* row = image.scanline(y);
        const float dy = cy - float(y);
        for (int x = x1; x < x2; ++x) {
            const float dx = cx - float(x);
            visit(row[x], dx * dx + dy * dy);
        }
    }
}

/// A disc of radius `r`: `core` inside `inner`, and between the two radii a rim that blends
/// toward `rim` with a weight falling linearly in the squared distance, from 1 to 0.
template <class Color>
void paintRimmedDisc(ImageRef<Color> image, float cx, float cy, float inner, float r, Color core,
                     Color rim) noexcept {
    const float inner2 = inner * inner;
    const float r2 = r * r;
    forEachPixelNearDisc(image, cx, cy, r, [&](Color& pixel, float d2) {
        if (d2 < inner2)
            pixel = core;
        else if (d2 < r2)
            blendToward(pixel, rim, 1 - (d2 - inner2) / (r2 - inner2));
    });
}

template <class Color>
void paintRimmedDisc(ImageRef<Color> image, float cx, float cy, float inner, float r,
                     Color color) noexcept {
    paintRimmedDisc(image, cx, cy, inner, r, color, color);
}

/// A cone of radius `r`: every pixel inside blends toward `value` by 1 - d2 / r^2.
template <class Color>
void paintCone(ImageRef<Color> image, float cx, float cy, float r, Color value) noexcept {
    const float r2 = r * r;
    forEachPixelNearDisc(image, cx, cy, r, [&](Color& pixel, float d2) {
        if (d2 < r2)
            blendToward(pixel, value, 1 - d2 / r2);
    });
}

/// Every pixel of `rect`, which lies inside `image`, set to `color`.
template <class Color>
void fillBox(ImageRef<Color> image, box2i rect, Color color) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y)
        std::fill(image.scanline(y) + rect.x1, image.scanline(y) + rect.x2, color);
}

} // namespace varno
