/*
 * Turns canvas-style path calls into rasterizer edges and chooses the blitter that paints them.
 * Points go through the current transform on their way to the rasterizer, which holds the
 * subpath's start and the current position. Setting a fill style stores a kind and its matching
 * blit data, and filling combines these with the winding rule and composite mode of the state.
 * Initialising must come first, since it supplies both the target image and the one state entry
 * that the other calls read.
 */
#include "canvas/canvas.h"

#include "core/fatal.h"
#include "core/phase.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

constexpr long double twoPi = 6.283185307179586476925286766559L;
constexpr float fullTurn = 6.2831855f;
constexpr float quarterTurn = 1.5707964f;
constexpr float segmentSlack = 0.01f;           // radians an arc may exceed n quarter turns by
constexpr float cubicCircleFactor = 1.3333334f; // control arm = 4/3 tan(theta / 4) x radius

// Applied before `toFixed`, so the conversion only gets coordinates within the fixed-point range.
vec2f clamped(vec2f p) noexcept {
    return {clampToFixedRange(p.x), clampToFixedRange(p.y)};
}

} // namespace

void Canvas::initialize(ImageRef<RGBA> target) noexcept {
    image = target;
    // Only the count is reset: the gradients stay allocated, and references handed out for the
    // previous picture will be overwritten as they are reused.
    gradientsHandedOut = 0;
    fillStyle(RGBA{0, 0, 0, 255});
    states.clear();
    states.pushBack(CanvasState{});
    // A path or clip left from the previous picture must not reach this one.
    rasterizer.initialise(0, 0, image.width, image.height);
}

void Canvas::translate(float x, float y) noexcept {
    float* t = state().transform;
    // The offset passes through the linear part, so it counts in local units: at scale 2, moving
    // by 10 adds 20 device pixels.
    t[2] += t[0] * x + t[1] * y;
    t[5] += t[3] * x + t[4] * y;
}

void Canvas::scale(float sx, float sy) noexcept {
    float* t = state().transform;
    // Scales the columns of the matrix and leaves t[2] and t[5] alone, so the local origin stays
    // where it is.
    t[0] *= sx;
    t[3] *= sx;
    t[1] *= sy;
    t[4] *= sy;
}

vec2f Canvas::transformed(float x, float y) noexcept {
    const float* t = state().transform;
    return {t[0] * x + t[1] * y + t[2], t[3] * x + t[4] * y + t[5]};
}

void Canvas::fillStyle(RGBA color) noexcept {
    fillKind = FillKind::solid;
    blitData.color = ColorBlit(color);
}

void Canvas::fillStyle(CanvasGradient& g) noexcept {
    const auto length = static_cast<float>(g.gradient.lutLength());
    const float dx = g.x1 - g.x0;
    const float dy = g.y1 - g.y0;
    switch (g.kind) {
    case GradientKind::linear: {
        float q = dx * dx + dy * dy;
        // Keeps the division below finite when both ends coincide.
        if (q < 0.1f)
            q = 0.1f;
        fillKind = FillKind::linear;
        // Dividing by the squared length makes a point's offset from (x0, y0), dotted with this
        // vector, run from 0 to `length` along the axis. With an axis of (100, 0) and a length of
        // 256, the step is 2.56 per pixel, and 50 pixels along gives 128.
        blitData.linear = {&g.gradient, g.x0, g.y0, dx * length / q, dy * length / q};
        return;
    }
    case GradientKind::elliptical: {
        const float q = std::max(1.0f, dx * dx + dy * dy);
        // One factor of the axis length in `s` normalises the turned axis; the other, `r2`, makes
        // its dot product reach `length` at the second radius.
        const float s = std::sqrt(q) * g.r2;
        fillKind = FillKind::elliptical;
        // The second axis is the first turned a quarter, scaled to the second radius.
        const float ax = dx * length / q;
        const float ay = dy * length / q;
        const float bx = dy * length / s;
        const float by = -dx * length / s;
        blitData.elliptical = {&g.gradient, g.x0, g.y0, ax, ay, bx, by};
        return;
    }
    case GradientKind::angular: {
        const float bx = g.x2 - g.x0;
        const float by = g.y2 - g.y0;
        float det = dy * bx - dx * by;
        // Nearly parallel axes have a determinant near zero. It is held at least 0.1 away from
        // zero with its sign kept, so the orientation survives.
        if (std::abs(det) < 0.1f)
            det = det < 0 ? -0.1f : 0.1f;
        fillKind = FillKind::angular;
        // The four quotients invert the matrix whose columns are the two axes: the first pair
        // gives 1 on the first axis and 0 on the second, and the other pair the reverse.
        blitData.angular = {&g.gradient, g.x0, g.y0, -by / det, bx / det, dy / det, -dx / det};
        return;
    }
    }
    fatal();
}

CanvasGradient& Canvas::newOrReuseGradient() noexcept {
    CanvasGradient* g = nullptr;
    if (gradientsHandedOut < gradientPool.size()) {
        g = gradientPool[gradientsHandedOut].get();
        // A reused gradient must not bring along what the previous picture put in it.
        g->gradient.reset();
    } else {
        // The pool owns each gradient through a pointer, so references already handed out stay
        // valid when the pool grows.
        gradientPool.pushBack(mallocNew<CanvasGradient>());
        g = gradientPool.back().get();
    }
    ++gradientsHandedOut;
    return *g;
}

CanvasGradient& Canvas::createEllipticalGradient(float x0, float y0, float x1, float y1,
                                                 float r2) noexcept {
    CanvasGradient& g = newOrReuseGradient();
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length;
    const float uy = dy / length;
    // The second axis is made perpendicular in device space, so the ellipse keeps right-angled
    // axes under any transform.
    const vec2f centre = transformed(x0, y0);
    const vec2f firstEnd = transformed(x1, y1);
    const vec2f secondEnd = transformed(x0 - uy * r2, y0 + ux * r2);
    const float sx = secondEnd.x - centre.x;
    const float sy = secondEnd.y - centre.y;
    g.kind = GradientKind::elliptical;
    g.x0 = centre.x;
    g.y0 = centre.y;
    g.x1 = firstEnd.x;
    g.y1 = firstEnd.y;
    // The radius is measured after the transform: at a uniform scale of 2, an `r2` of 10 becomes
    // 20.
    g.r2 = std::sqrt(sx * sx + sy * sy);
    return g;
}

void Canvas::beginPath() noexcept {
    rasterizer.initialise(0, 0, image.width, image.height);
}

void Canvas::closeSubpath() noexcept {
    // Nothing is added when the position is already at the start, as right after `moveTo`.
    if (rasterizer.current != rasterizer.start)
        rasterizer.intLineTo(rasterizer.start.x, rasterizer.start.y);
}

void Canvas::moveTo(float x, float y) noexcept {
    // This has to run before `start` is overwritten, or the old subpath would lose the point it
    // closes to.
    closeSubpath();
    const vec2f p = clamped(transformed(x, y));
    rasterizer.start = rasterizer.current = {toFixed(p.x), toFixed(p.y)};
    rasterizer.currentPoint = p;
}

void Canvas::lineTo(float x, float y) noexcept {
    const vec2f p = clamped(transformed(x, y));
    rasterizer.intLineTo(toFixed(p.x), toFixed(p.y));
    rasterizer.currentPoint = p;
}

void Canvas::closePath() noexcept {
    closeSubpath();
}

void Canvas::cubicTo(vec2f c1, vec2f c2, vec2f end) noexcept {
    c1 = transformed(c1.x, c1.y);
    c2 = transformed(c2.x, c2.y);
    end = transformed(end.x, end.y);
    // The curve's start is not passed; it is the position the rasterizer already holds.
    rasterizer.cubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Canvas::bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x,
                           float y) noexcept {
    cubicTo({cp1x, cp1y}, {cp2x, cp2y}, {x, y});
}

void Canvas::rect(float x, float y, float w, float h) noexcept {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
}

void Canvas::arc(float x, float y, float r, float startAngle, float endAngle,
                 bool anticlockwise) noexcept {
    float sweep = endAngle - startAngle;
    if (!anticlockwise) {
        // A full turn or more is handled apart, since folding it into one turn could reduce a
        // whole circle to nothing.
        if (sweep >= twoPi) {
            sweep = fullTurn;
        } else {
            sweep = normalizePhase(sweep);
            // From 0 to minus a quarter turn, the sweep of -1.57 becomes 4.71: the long way round,
            // in the direction asked for.
            if (sweep < 0)
                sweep = static_cast<float>(sweep + twoPi);
        }
    } else {
        if (sweep <= -twoPi) {
            sweep = -fullTurn;
        } else {
            sweep = normalizePhase(sweep);
            if (sweep > 0)
                sweep = static_cast<float>(sweep - twoPi);
        }
    }

    lineTo(x + r * std::cos(startAngle), y + r * std::sin(startAngle));
    const float e = startAngle + sweep;
    if (e == startAngle || e - startAngle == 0)
        return;
    // Taken again from the rounded end angle, so a sweep too small to change `startAngle` as a
    // float has already returned above.
    sweep = e - startAngle;
    if (!std::isfinite(sweep)) // a NaN or infinite angle: only the edge to the start
        return;

    // Each segment is a cubic of at most a quarter turn whose arms are tangent to the circle.
    const int n =
        std::max(1, static_cast<int>(std::ceil((std::abs(sweep) - segmentSlack) / quarterTurn)));
    // For a full turn, (6.2832 - 0.01) / 1.5708 is 3.99, so `n` is 4 and each segment is a quarter
    // turn.
    const float theta = sweep / static_cast<float>(n);
    const auto m = static_cast<float>(static_cast<long double>(n) * twoPi / sweep);
    // `m` is the number of such segments in a full circle, so the argument equals theta / 4. For a
    // quarter turn, `m` is 4, `k` is 0.4142 and `h` is 0.5523 r. A negative sweep makes `h`
    // negative, which turns the arms round without a separate case.
    const float k = std::tan(3.1415927f / (2 * m));
    const float h = k * cubicCircleFactor * r;
    const float cosTheta = std::cos(theta);
    const float sinTheta = std::sin(theta);
    float c = std::cos(startAngle);
    float s = std::sin(startAngle);
    for (int i = 0; i < n; ++i) {
        // The unit vector is rotated step by step rather than recomputed.
        const float cNext = cosTheta * c - sinTheta * s;
        const float sNext = cosTheta * s + sinTheta * c;
        const vec2f end = {x + r * cNext, y + r * sNext};
        cubicTo({x + r * c - h * s, y + r * s + h * c}, {end.x + h * sNext, end.y - h * cNext},
                end);
        c = cNext;
        s = sNext;
    }
}

void Canvas::fill() noexcept {
    closeSubpath();
    // Any rule other than `nonZero` fills as even-odd.
    const bool evenOdd = state().windingRule != WindingRule::nonZero;
    BlitFunction blit = nullptr;
    switch (fillKind) {
    case FillKind::solid:
        blit = evenOdd ? doBlit_ColorBlit_EvenOdd : doBlit_ColorBlit_NonZero;
        break;
    case FillKind::linear:
        blit = evenOdd ? doBlit_LinearBlit_EvenOdd : doBlit_LinearBlit_NonZero;
        break;
    case FillKind::elliptical:
        blit = evenOdd ? doBlit_EllipticalBlit_EvenOdd : doBlit_EllipticalBlit_NonZero;
        break;
    case FillKind::angular:
        blit = evenOdd ? doBlit_AngularBlit_EvenOdd : doBlit_AngularBlit_NonZero;
        break;
    }
    // Values outside 1 to 4 fall back to `sourceOver` in the call below.
    const auto op = static_cast<std::int32_t>(state().compositeOp);
    rasterizer.rasterize(image, {&blitData, blit},
                         op >= 1 && op <= 4 ? state().compositeOp : CompositeOp::sourceOver);
}

void Canvas::fillCircle(float x, float y, float radius) noexcept {
    beginPath();
    // Starts where the arc starts, so the edge that `arc` adds first has no length.
    moveTo(x + radius, y);
    arc(x, y, radius, 0, fullTurn, false);
    fill();
}

} // namespace varno
