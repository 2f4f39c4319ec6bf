/*
 * Gives tests two independent measures of how much of a pixel a shape covers. The capture side
 * sums a row's deltas from left to right into coverage per pixel, and area() totals the result.
 * The other side clips a polygon to one pixel square and computes the remaining area in double
 * precision, without any rasterizer.
 */
#include "coverage.h"

#include <cmath>
#include <cstdlib>

namespace test {

void CoverageCapture::capture(void* self, const varno::BlitRow& row) noexcept {
    auto& capture = *static_cast<CoverageCapture*>(self);
    ++capture.calls;
    capture.masks[std::size_t(row.y)] = row.mask[0];
    int sum = 0;
    // The sum must start at x0, not clipLeft: deltas left of the clip still count towards pixels
    // inside it.
    for (int x = row.x0; x < row.x1; ++x) {
        sum += row.deltas[x];
        row.deltas[x] = 0;
        if (x >= row.clipLeft && x < row.clipRight)
            capture.sums[row.y * capture.width + x] = sum;
    }
}

double CoverageCapture::area() const {
    double total = 0;
    // Taking the absolute value per pixel keeps regions of opposite winding from cancelling.
    for (const int s : sums)
        total += std::abs(s);
    return total / 32768;
}

namespace {

struct Point {
    double x, y;
};
using Polygon = std::vector<Point>;

/// Keeps the part of `polygon` on the side of the line `coordinate` = `edge` that `keepBelow`
/// names (Sutherland-Hodgman), in double precision.
Polygon clipBy(const Polygon& polygon, double Point::*coordinate, double edge, bool keepBelow) {
    const auto inside = [&](Point p) {
        return keepBelow ? p.*coordinate <= edge : p.*coordinate >= edge;
    };
    Polygon out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        if (inside(a))
            out.push_back(a);
        if (inside(a) != inside(b)) {
            // The ends lie on different sides, so the divisor is never zero; from 2 to 6 with edge
            // 3, t is 0.25.
            const double t = (edge - a.*coordinate) / (b.*coordinate - a.*coordinate);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

} // namespace

double pixelArea(std::span<const varno::vec2f> polygon, int x, int y) {
    Polygon p;
    for (const varno::vec2f v : polygon)
        p.push_back({v.x, v.y});
    p = clipBy(p, &Point::x, x, false);
    p = clipBy(p, &Point::x, x + 1, true);
    p = clipBy(p, &Point::y, y, false);
    p = clipBy(p, &Point::y, y + 1, true);
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i];
        const Point b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

} // namespace test
