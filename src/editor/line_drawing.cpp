/*
 * Draws strokes as filled four-cornered paths. A slanted segment is widened along its normal,
 * while vertical and horizontal ones just shift their coordinates by half the width and need no
 * square root.
 */
#include "editor/line_drawing.h"

#include <cmath>

namespace velmora {

void fillLine(varno::Canvas& canvas, varno::vec2f a, varno::vec2f b, float width) noexcept {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The comparison is negated so that a NaN length is turned away too, and the division below
    // never meets zero.
    if (!(length >= 0.0001f))
        return;
    // From (0, 0) to (3, 4) with width 2, the length is 5, half is 0.2 and the normal (0.8, -0.6),
    // which is 1 long.
    const float half = width * 0.5f / length;
    const float nx = half * dy; // the normal, half the width long
    const float ny = -half * dx;
    canvas.beginPath();
    canvas.moveTo(a.x + nx, a.y + ny);
    canvas.lineTo(a.x - nx, a.y - ny);
    canvas.lineTo(b.x - nx, b.y - ny);
    canvas.lineTo(b.x + nx, b.y + ny);
    canvas.fill();
}

void fillVerticalLine(varno::Canvas& canvas, float x, float y0, float y1, float width) noexcept {
    const float half = width * 0.5f;
    canvas.beginPath();
    canvas.moveTo(x - half, y0);
    canvas.lineTo(x + half, y0);
    canvas.lineTo(x + half, y1);
    canvas.lineTo(x - half, y1);
    canvas.fill();
}

void fillHorizontalLine(varno::Canvas& canvas, float x0, float x1, float y, float width) noexcept {
    const float half = width * 0.5f;
    canvas.beginPath();
    canvas.moveTo(x0, y - half);
    canvas.lineTo(x1, y - half);
    canvas.lineTo(x1, y + half);
    canvas.lineTo(x0, y + half);
    canvas.fill();
}

} // namespace velmora
