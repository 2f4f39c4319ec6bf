#pragma once

#include "canvas/gradient.h"
#include "canvas/rasterizer.h"
#include "canvas/span_blitters.h"
#include "core/allocation.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"

namespace varno {

struct CanvasState {
    /// (x, y) maps to (t0 x + t1 y + t2, t3 x + t4 y + t5).
    float transform[6] = {1, 0, 0, 0, 1, 0};
    WindingRule windingRule = WindingRule::nonZero;
    CompositeOp compositeOp = CompositeOp::sourceOver;
};

/// A small vector-drawing context in the manner of an HTML5 2D canvas, drawing into an RGBA
/// image: build a path under an affine transform, choose a solid colour or a gradient, and fill
/// the path with exact anti-aliasing. There is no stroking; lines are thin filled shapes.
///
/// An element keeps its canvas as a field and calls `initialize` at the start of every draw.
/// Buffers, edge storage and pooled gradients are kept between draws, so a steady sequence of
/// draws allocates nothing. One thread at a time; two elements drawing at once use two canvases.
/// Coordinates are floats in pixels; NaN becomes 0 and values beyond a few million pixels are
/// clamped.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Binds the canvas to `image` and resets the state: identity transform, opaque black, an
    /// empty path clipped to the image, and the whole gradient pool free again.
    void initialize(ImageRef<RGBA> target) noexcept;

    /// Both act in local coordinates, after the existing transform.
    void translate(float x, float y) noexcept;
    void scale(float sx, float sy) noexcept;

    void fillStyle(RGBA color) noexcept;
    /// Builds the gradient's table if its stops changed. Its geometry is in device pixels and the
    /// current transform is not applied. The gradient must stay alive until the last `fill`.
    void fillStyle(CanvasGradient& gradient) noexcept;

    /// An elliptical gradient from the pool, valid until the canvas dies: centre (x0, y0), first
    /// axis to (x1, y1), second radius r2 at right angles to it, all in user coordinates. Every
    /// call since `initialize` gets a gradient of its own; the pool grows only on the first draw
    /// that asks for that many.
    CanvasGradient& createEllipticalGradient(float x0, float y0, float x1, float y1,
                                             float r2) noexcept;

    void beginPath() noexcept;
    /// Closes the open subpath first.
    void moveTo(float x, float y) noexcept;
    void lineTo(float x, float y) noexcept;
    void bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) noexcept;
    void closePath() noexcept;
    /// A closed subpath; the fourth side is added by the next subpath, `closePath` or `fill`.
    void rect(float x, float y, float w, float h) noexcept;
    /// Angles in radians; y points down, so positive angles turn clockwise on the screen. Adds an
    /// edge from the current point to the arc's start, then cubics of at most a quarter turn.
    void arc(float x, float y, float radius, float startAngle, float endAngle,
             bool anticlockwise) noexcept;

    /// Closes the open subpath and fills the path, which is consumed.
    void fill() noexcept;
    void fillCircle(float x, float y, float radius) noexcept;

private:
    enum class FillKind { solid, linear, elliptical, angular };

    CanvasState& state() noexcept { return states.back(); }
    vec2f transformed(float x, float y) noexcept;
    void closeSubpath() noexcept;
    void cubicTo(vec2f c1, vec2f c2, vec2f end) noexcept;
    CanvasGradient& newOrReuseGradient() noexcept;

    union BlitData {
        BlitData() noexcept : color() {}
        ColorBlit color;
        LinearBlit linear;
        EllipticalBlit elliptical;
        AngularBlit angular;
    };

    ImageRef<RGBA> image;
    Rasterizer rasterizer;
    FillKind fillKind = FillKind::solid;
    BlitData blitData;                  // of `fillKind`
    std::size_t gradientsHandedOut = 0; // since `initialize`
    Vec<Owned<CanvasGradient>> gradientPool;
    Vec<CanvasState> states; // one entry
};

} // namespace varno
