#include "graphics/primitives.h"

#include "graphics/float_to_int.h"
#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace varno {
namespace {

constexpr float twoPi = 6.2831855f;
constexpr long double twoPiExtended = 6.283185307179586476925286766559L;
constexpr long double piExtended = 3.141592653589793238462643383279L;
constexpr float softDiscEdgeExponent = 1.2f;

/// trunc(v) as an alpha of at most `maxValue`; NaN gives 0.
std::uint32_t scaledToAlpha(float v, std::uint32_t maxValue) noexcept {
    return static_cast<std::uint32_t>(clampOrLow(v, 0, float(maxValue)));
}

/// Blends [x1, x2) of row y, clipped to the image.
template <class Color>
void blendSpan(ImageRef<Color> image, int y, int x1, int x2, Color color,
               std::uint32_t a) noexcept {
    if (y < 0 || y >= image.height)
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, image.width);
    if (x1 < x2)
        blendRow(image.scanline(y) + x1, x2 - x1, color, a);
}

/// Blends [y1, y2) of column x, clipped to the image.
template <class Color>
void blendColumn(ImageRef<Color> image, int x, int y1, int y2, Color color,
                 std::uint32_t a) noexcept {
    if (a == 0 || x < 0 || x >= image.width)
        return;
    for (int y = std::max(y1, 0); y < std::min(y2, image.height); ++y)
        blendRow(&image.at(x, y), 1, color, a);
}

template <class Color>
void blendBox(ImageRef<Color> image, box2i box, Color color, std::uint32_t a) noexcept {
    for (int y = std::max(box.y1, 0); y < std::min(box.y2, image.height); ++y)
        blendSpan(image, y, box.x1, box.x2, color, a);
}

/// One step of a ramp from `from` (t = 0) towards `to` (t = 1), on the 16-bit scale.
std::uint16_t rampValue(float t, L16 from, L16 to) noexcept {
    const std::uint32_t h = static_cast<std::uint16_t>(scaledToAlpha(t * 65535 + 0.5f, 65535));
    return static_cast<std::uint16_t>((h * to.l + (65535 - h) * from.l) / 65535);
}

/// Whether the sweep from a0 to a1 is a turn or more, so that the sector has no ends. An end
/// computed as start + 2 pi in single precision may fall short of a turn by the rounding of that
/// sum, which still counts as a turn.
bool spansFullTurn(float a0, float a1) noexcept {
    const long double sweep = static_cast<long double>(a1) - a0;
    const long double rounding = static_cast<long double>(std::max(std::abs(a0), std::abs(a1))) *
                                 std::numeric_limits<float>::epsilon();
    return sweep > 0 && sweep >= twoPiExtended - rounding;
}

/// The columns or rows [floor(center - radius), floor(center + radius)] within [0, size).
std::pair<int, int> spanAround(float center, float radius, int size) noexcept {
    const auto limit = float(size);
    return {static_cast<int>(clampOrLow(std::floor(center - radius), 0, limit)),
            static_cast<int>(clampOrLow(std::floor(center + radius) + 1, 0, limit))};
}

/// The angles a sector covers, in radians, from a0 up to a1.
struct Sweep {
    float a0;
    float a1;
    // A closed ring has no ends to fade: both fades would fall on the ray at a0 and leave a dark
    // seam along it.
    bool closed;
};

/// The sweep from `startAngle` to `endAngle`, an end before the start being a turn later. It
/// moves up a turn where it reaches below -pi, so that every angle of it is one that atan2 gives,
/// or that plus a turn.
Sweep sweepOf(float startAngle, float endAngle) noexcept {
    float a0 = startAngle;
    float a1 = endAngle;
    if (a1 < a0)
        a1 = static_cast<float>(a1 + twoPiExtended);
    if (a0 < -piExtended || a1 < -piExtended) {
        a0 = static_cast<float>(a0 + twoPiExtended);
        a1 = static_cast<float>(a1 + twoPiExtended);
    }
    return {a0, a1, spansFullTurn(a0, a1)};
}

/// The coverage across the ring, at a distance `dist` from the centre within [innerRadius,
/// outerRadius): the outermost and the innermost pixel fade towards their edges.
float coverageAcross(float dist, float innerRadius, float outerRadius) noexcept {
    if (outerRadius < dist + 1)
        return outerRadius - dist;
    if (dist < innerRadius + 1)
        return dist - innerRadius;
    return 1;
}

/// Fades `coverage` over one pixel of arc, at this distance, at either end of a sweep that is not
/// closed, for the pixel at (dx, dy) from the centre, `dist` away. False for a pixel outside the
/// sweep.
bool fadeAlong(const Sweep& sweep, float dx, float dy, float dist, float& coverage) noexcept {
    float angle = std::atan2(dy, dx);
    if (!(sweep.a0 <= angle && angle <= sweep.a1)) {
        angle += twoPi;
        if (!(sweep.a0 <= angle && angle <= sweep.a1))
            return false;
    }
    const float arcPixel = 1 / dist;
    if (angle < sweep.a0 + arcPixel)
        coverage *= (angle - sweep.a0) / arcPixel;
    else if (angle > sweep.a1 - arcPixel)
        coverage *= (sweep.a1 - angle) / arcPixel;
    return true;
}

} // namespace

template <class Color>
void aaFillRectFloat(ImageRef<Color> image, float x1, float y1, float x2, float y2, Color color,
                     float opacity) noexcept {
    if (opacity == 0)
        return;
    x1 = clampCoordinate(x1);
    y1 = clampCoordinate(y1);
    x2 = clampCoordinate(x2);
    y2 = clampCoordinate(y2);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // The edge pieces below would paint a row or a column for a rectangle without area.
    if (x1 == x2 || y1 == y2)
        return;

    const int ix1 = floorToInt(x1);
    const int iy1 = floorToInt(y1);
    const int ix2 = floorToInt(x2);
    const int iy2 = floorToInt(y2);
    const float left = float(ix1) - x1 + 1;
    const float top = float(iy1) - y1 + 1;
    const float right = x2 - float(ix2);
    const float bottom = y2 - float(iy2);
    const float p = opacity;
    const auto alpha = [](float coverage) { return coverageToAlpha<Color>(coverage); };

    blendPixelIfInside(image, ix1, iy1, color, alpha(p * left * top));
    blendSpan(image, iy1, ix1 + 1, ix2, color, alpha(p * top));
    blendPixelIfInside(image, ix2, iy1, color, alpha(p * right * top));
    blendColumn(image, ix1, iy1 + 1, iy2, color, alpha(p * left));
    blendColumn(image, ix2, iy1 + 1, iy2, color, alpha(p * right));
    blendPixelIfInside(image, ix1, iy2, color, alpha(p * left * bottom));
    blendSpan(image, iy2, ix1 + 1, ix2, color, alpha(p * bottom));
    blendPixelIfInside(image, ix2, iy2, color, alpha(p * right * bottom));
    blendBox(image, {ix1 + 1, iy1 + 1, ix2, iy2}, color, alpha(p));
}

template <class Color>
void fillRectFloat(ImageRef<Color> image, int x1, int y1, int x2, int y2, Color color,
                   float opacity) noexcept {
    if (opacity == 0)
        return;
    const box2i box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const box2i clipped = box.intersection(image.bounds());
    if (clipped.empty())
        return;
    const std::uint32_t a =
        opacity == 1 ? PixelBlend<Color>::maxValue : coverageToAlpha<Color>(opacity);
    blendBox(image, clipped, color, a);
}

void verticalSlope(ImageRef<L16> image, box2i rect, L16 top, L16 bottom) noexcept {
    const box2i clipped = rect.intersection(image.bounds());
    if (clipped.empty())
        return;
    const float step = 1.0f / float(std::int64_t(rect.y2) - rect.y1);
    for (int y = clipped.y1; y < clipped.y2; ++y) {
        const L16 value{rampValue(float(std::int64_t(y) - rect.y1) * step, top, bottom)};
        std::fill(image.scanline(y) + clipped.x1, image.scanline(y) + clipped.x2, value);
    }
}

void horizontalSlope(ImageRef<L16> image, box2i rect, L16 left, L16 right) noexcept {
    const box2i clipped = rect.intersection(image.bounds());
    if (clipped.empty())
        return;
    const float step = 1.0f / float(std::int64_t(rect.x2) - rect.x1);
    L16* first = image.scanline(clipped.y1);
    for (int x = clipped.x1; x < clipped.x2; ++x)
        first[x].l = rampValue(float(std::int64_t(x) - rect.x1) * step, left, right);
    for (int y = clipped.y1 + 1; y < clipped.y2; ++y)
        std::copy(first + clipped.x1, first + clipped.x2, image.scanline(y) + clipped.x1);
}

void aaFillSector(ImageRef<RGBA> image, float centerX, float centerY, float innerRadius,
                  float outerRadius, float startAngle, float endAngle, RGBA color) noexcept {
    if (startAngle == endAngle)
        return;
    const Sweep sweep = sweepOf(startAngle, endAngle);
    const auto [xBegin, xEnd] = spanAround(centerX, outerRadius, image.width);
    const auto [yBegin, yEnd] = spanAround(centerY, outerRadius, image.height);
    for (int py = yBegin; py < yEnd; ++py) {
        RGBA* row = image.scanline(py);
        const float dy = float(py) - centerY;
        for (int px = xBegin; px < xEnd; ++px) {
            const float dx = float(px) - centerX;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (!(dist >= innerRadius && dist < outerRadius))
                continue;
            float coverage = coverageAcross(dist, innerRadius, outerRadius);
            if (!sweep.closed && !fadeAlong(sweep, dx, dy, dist, coverage))
                continue;
            PixelBlend<RGBA>::blend(row[px], color, coverageToAlpha<RGBA>(coverage));
        }
    }
}

void aaSoftDisc(ImageRef<L16> image, float centerX, float centerY, float innerRadius,
                float outerRadius, L16 color, float opacity) noexcept {
    const float inner2 = innerRadius * innerRadius;
    const float outer2 = outerRadius * outerRadius;
    const float invEdge = 1 / (outer2 - inner2);
    const std::uint32_t full = scaledToAlpha(65535 * opacity + 0.5f, 65535);

    const float reach = std::abs(outerRadius);
    const auto [xBegin, xEnd] = spanAround(centerX, reach, image.width);
    const auto [yBegin, yEnd] = spanAround(centerY, reach, image.height);
    for (int py = yBegin; py < yEnd; ++py) {
        L16* row = image.scanline(py);
        const float dy = centerY - float(py);
        for (int px = xBegin; px < xEnd; ++px) {
            const float dx = centerX - float(px);
            const float d2 = dx * dx + dy * dy;
            if (!(d2 < outer2))
                continue;
            std::uint32_t a = full;
            if (!(d2 < inner2)) {
                const float t = (d2 - inner2) * invEdge;
                const auto fade =
                    static_cast<float>(std::pow(static_cast<long double>(t), softDiscEdgeExponent));
                a = scaledToAlpha((1 - fade) * 65535 * opacity + 0.5f, 65535);
            }
            PixelBlend<L16>::blend(row[px], color, a);
        }
    }
}

void aaPutPixel(ImageRef<RGBA> image, float x, float y, RGBA color, int /*alpha*/) noexcept {
    // 8 fractional bits; the arithmetic shift floors negative positions.
    const int fixedX = truncToInt(x * 256);
    const int fixedY = truncToInt(y * 256);
    const int ix = fixedX >> 8;
    const int iy = fixedY >> 8;
    const std::uint32_t fx = fixedX & 255;
    const std::uint32_t fy = fixedY & 255;
    blendPixelIfInside(image, ix, iy, color, ((255 - fx) * (255 - fy)) >> 8);
    blendPixelIfInside(image, ix, iy + 1, color, ((255 - fx) * fy) >> 8);
    blendPixelIfInside(image, ix + 1, iy, color, (fx * (255 - fy)) >> 8);
    blendPixelIfInside(image, ix + 1, iy + 1, color, (fx * fy) >> 8);
}

template void aaFillRectFloat(ImageRef<RGBA>, float, float, float, float, RGBA, float) noexcept;
template void aaFillRectFloat(ImageRef<L16>, float, float, float, float, L16, float) noexcept;
template void fillRectFloat(ImageRef<RGBA>, int, int, int, int, RGBA, float) noexcept;
template void fillRectFloat(ImageRef<L16>, int, int, int, int, L16, float) noexcept;

} // namespace varno
