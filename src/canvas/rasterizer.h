#pragma once

#include "canvas/arena.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"

#include <cstdint>

namespace varno {

// Scanline rasterization of paths into exact anti-aliased coverage.
//
// Coordinates are 24.8 fixed point (1/256 pixel). Coverage is signed area per pixel cell in units
// of 1/32768 pixel (0x8000 is a fully covered pixel), stored as differences along the row: a
// running sum gives each pixel's winding-weighted coverage. A path drawn clockwise on the screen
// (y downwards) accumulates negative coverage; blitters take its magnitude.

/// Coordinates beyond this many pixels from the origin are clamped to it, which keeps every
/// product of the clipping arithmetic inside 64 bits.
inline constexpr float coordinateLimitPixels = 4194304.0f;
inline constexpr std::int32_t coordinateLimitFixed = 1 << 30;

/// A device coordinate in pixels as 24.8: NaN becomes 0 and huge values the limit.
inline std::int32_t toFixed(float pixels) noexcept {
    const float scaled = pixels * 256.0f;
    if (!(scaled > -coordinateLimitFixed)) // also NaN
        return scaled < 0 ? -coordinateLimitFixed : 0;
    if (scaled >= coordinateLimitFixed)
        return coordinateLimitFixed;
    return static_cast<std::int32_t>(scaled);
}

/// The point that `toFixed` turns into 24.8, in pixels: NaN becomes 0, huge values the limit.
inline float clampToFixedRange(float pixels) noexcept {
    if (pixels != pixels)
        return 0;
    return pixels < -coordinateLimitPixels  ? -coordinateLimitPixels
           : pixels > coordinateLimitPixels ? coordinateLimitPixels
                                            : pixels;
}

enum class WindingRule : std::int32_t { nonZero = 0, evenOdd = 1 };

/// How the blitted span meets the image. Anything but `sourceOver` blits into a scratch row first
/// and then combines it with the image, forcing alpha to 255.
enum class CompositeOp : std::int32_t {
    sourceOver = 0,
    add = 1,
    subtract = 2,
    lighten = 3,
    darken = 4
};

/// One scanline of coverage handed to a blitter.
struct BlitRow {
    RGBA* pixels;              // pixel 0 of the destination row
    std::int32_t* deltas;      // coverage differences per cell; the blitter zeroes those it reads
    const std::uint64_t* mask; // bit (c >> 2) & 63 of word c >> 8: an edge touched cell c's chunk
    int x0, x1;                // multiples of 4: the cells [x0, x1) are consumed
    int clipLeft;              // only the pixels [clipLeft, clipRight) may be written; they lie
    int clipRight;             // inside [x0, x1)
    int y;
};

using BlitFunction = void (*)(void* userData, const BlitRow& row) noexcept;

/// Turns coverage into pixels. `userData` is borrowed and passed to every call.
struct Blitter {
    void* userData = nullptr;
    BlitFunction blit = nullptr;
};

/// A piece of a path edge that lies inside the clip rectangle, stored until rasterized.
struct Edge {
    std::int64_t x;    // x at the current y, 24.8 shifted left by 32
    std::int64_t dxdy; // change of x per 1/256 pixel of y, same scale
    std::int64_t dydx; // |dy| / |dx| in units of 2^-30, negative for edges drawn upwards
    std::int32_t y;    // current upper end, 24.8
    std::int32_t yEnd; // lower end, 24.8
    Edge* next;
};

/// Fills paths of straight edges and cubic curves. Drive it with `initialise`, any number of
/// `intLineTo` and `cubicTo` calls, then one `rasterize`, which consumes the path. Buffers only
/// grow, so a rasterizer reused for paths of the same size stops allocating. One thread at a time.
class Rasterizer {
public:
    Rasterizer() = default;
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;
    ~Rasterizer();

    /// Starts an empty path clipped to the pixels [left, right) x [top, bottom), which must lie
    /// inside the image that `rasterize` will get. Allocates only when the clip is the largest yet.
    void initialise(int left, int top, int right, int bottom) noexcept;

    /// Adds the edge from `current` to (x, y), in 24.8, which becomes `current`.
    void intLineTo(std::int32_t x, std::int32_t y) noexcept;

    /// Adds a cubic from `currentPoint` through the control points to (x3, y3), in pixels,
    /// flattened into edges. Non-finite or huge coordinates are clamped as by `clampToFixedRange`.
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3) noexcept;

    /// Rasterizes the path into `image` with `blitter` and consumes it.
    void rasterize(ImageRef<RGBA> image, Blitter blitter,
                   CompositeOp op = CompositeOp::sourceOver) noexcept;

    /// The clip rectangle in pixels.
    box2i clip() const noexcept;

    // The path's points, which drivers set directly: the subpath's start and the current point
    // in 24.8, and the current point in pixels, where the next cubic starts.
    vec2i start;
    vec2i current;
    vec2f currentPoint;

private:
    void addPiece(std::int64_t xt, std::int64_t yt, std::int64_t xb, std::int64_t yb,
                  int direction) noexcept;
    void addBorder(Vec<std::int32_t>& border, std::int64_t ya, std::int64_t yb,
                   int direction) noexcept;
    void addEdge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                 int direction) noexcept;
    void flatten(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                 int depth) noexcept;
    void accumulateEdge(Edge& edge, std::int32_t rowEnd) noexcept;
    void markCell(int cell) noexcept;
    void compositeRow(RGBA* row, int left, int right, CompositeOp op) const noexcept;

    ArenaAllocator<Edge, 100> edges;
    Vec<Edge*> buckets;            // per row: the edges whose upper end lies in it
    Vec<std::int32_t> deltas;      // per cell
    Vec<std::uint64_t> touched;    // the chunk mask of `BlitRow`
    Vec<std::int32_t> leftBorder;  // per row: coverage of path parts left of the clip
    Vec<std::int32_t> rightBorder; // ... and right of it
    Vec<RGBA> scratch;             // one row for the composite operations

    // In 24.8.
    std::int32_t clipLeft = 0;
    std::int32_t clipTop = 0;
    std::int32_t clipRight = 0;
    std::int32_t clipBottom = 0;
    std::int32_t yMin = 0;
    std::int32_t yMax = 0;

    bool buffersClean = true; // nothing was added since the buffers were last all zero
};

} // namespace varno
