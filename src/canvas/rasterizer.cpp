/*
 * Converts path edges into signed coverage differences and passes them to a blitter one row at a
 * time. Lines and flattened curves are clipped to the clip's rows, then split at its sides: inner
 * pieces become edges in per-row buckets, outer ones become per-row border sums. `rasterize` walks
 * the rows downwards, moves edges from the buckets to an active list, adds their areas to `deltas`
 * and calls the blitter. The buffers must be all zero between paths; `buffersClean` records
 * whether a path has written to them, so an abandoned one is wiped by the next `initialise`.
 */
#include "canvas/rasterizer.h"

#include "core/fatal.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace varno {
namespace {

constexpr int coordinateLimitPixelsInt = 1 << 22;
// Bounds one cubic to 2^16 edges.
constexpr int maxCurveDepth = 16;
// A full row is 256 subrows high and each adds 128.
constexpr std::int64_t fullCoverage = 0x8000;

std::int32_t clampFixed(std::int32_t v) noexcept {
    return std::clamp(v, -coordinateLimitFixed, coordinateLimitFixed);
}

/// Coverage sums may wrap in pathological paths (tens of thousands of edges over one cell);
/// wrapping keeps that defined, and blitters only look at the low bits or the magnitude.
void addWrapping(std::int32_t& target, std::int64_t amount) noexcept {
    target = static_cast<std::int32_t>(static_cast<std::uint32_t>(target) +
                                       static_cast<std::uint32_t>(amount));
}

std::size_t powerOfTwoAtLeast(std::size_t n) noexcept {
    return std::bit_ceil(std::max<std::size_t>(n, 1));
}

/// Grows `buffer` to at least `count` entries, zeroing everything when it grows.
template <class T>
void growZeroed(Vec<T>& buffer, std::size_t count) noexcept {
    // Old entries are wiped as well, so this may only run while no path is being built.
    if (buffer.size() >= count)
        return;
    buffer.resize(count);
    std::fill(buffer.begin(), buffer.end(), T{});
}

} // namespace

Rasterizer::~Rasterizer() = default;

// The sides are whole pixels times 256, so the shifts lose nothing.
box2i Rasterizer::clip() const noexcept {
    return {clipLeft >> 8, clipTop >> 8, clipRight >> 8, clipBottom >> 8};
}

// An inverted rectangle collapses to an empty one, because right and bottom are clamped to at
// least left and top. The upper limit of 2^22 pixels becomes 2^30 in 24.8, which still fits 32
// bits.
void Rasterizer::initialise(int left, int top, int right, int bottom) noexcept {
    left = std::clamp(left, 0, coordinateLimitPixelsInt);
    right = std::clamp(right, left, coordinateLimitPixelsInt);
    top = std::clamp(top, 0, coordinateLimitPixelsInt);
    bottom = std::clamp(bottom, top, coordinateLimitPixelsInt);
    clipLeft = left * 256;
    clipTop = top * 256;
    clipRight = right * 256;
    clipBottom = bottom * 256;
    edges.reset();
    // The row range starts inverted, so the first edge sets both ends and a path without edges
    // gives `rasterize` no rows to visit.
    yMin = clipBottom;
    yMax = clipTop;

    const auto r = static_cast<std::size_t>(right);
    const auto b = static_cast<std::size_t>(bottom);
    // Cell r + 3 must exist, because the aligned end x1 can reach it. `| 63` keeps the count from
    // being a power of two, so rounding up always leaves that extra cell: r = 61 gives 127, then
    // 128, where a plain 64 would stay 64 and lack cell 64.
    growZeroed(deltas, powerOfTwoAtLeast((r + 3) | 63));
    growZeroed(buckets, powerOfTwoAtLeast(b + 1));
    // `addBorder` writes the row after the piece's last one, which can be bottom + 1.
    growZeroed(leftBorder, powerOfTwoAtLeast((b + 2) | 63));
    growZeroed(rightBorder, leftBorder.size());
    growZeroed(touched, powerOfTwoAtLeast((r >> 8) + 1));
    if (scratch.size() < r + 3)
        scratch.resize(r + 3);

    // A path that was never rasterized leaves its coverage and edge lists behind.
    if (!buffersClean) {
        std::fill(deltas.begin(), deltas.end(), 0);
        std::fill(buckets.begin(), buckets.end(), nullptr);
        std::fill(leftBorder.begin(), leftBorder.end(), 0);
        std::fill(rightBorder.begin(), rightBorder.end(), 0);
    }
    buffersClean = true;
    start = current = {};
    currentPoint = {};
}

// Edges are stored from top to bottom, with the drawing direction kept apart as +1 or -1.
void Rasterizer::intLineTo(std::int32_t x, std::int32_t y) noexcept {
    const std::int32_t x0 = clampFixed(current.x);
    const std::int32_t y0 = clampFixed(current.y);
    x = clampFixed(x);
    y = clampFixed(y);
    // Moved before any early return, so horizontal and clipped-away edges still advance the path.
    current = {x, y};
    if (y0 == y)
        return;

    // (xt, yt) is the upper end, (xb, yb) the lower one.
    const int direction = y0 < y ? 1 : -1;
    std::int64_t xt = direction > 0 ? x0 : x;
    std::int64_t yt = direction > 0 ? y0 : y;
    std::int64_t xb = direction > 0 ? x : x0;
    std::int64_t yb = direction > 0 ? y : y0;
    // Coverage is gathered per row, so an edge wholly above or below the clip has no effect and
    // can be dropped, unlike one beside it.
    if (yb <= clipTop || yt >= clipBottom)
        return;
    // Both differences are at most 2^31, so their product stays within 2^62.
    if (yt < clipTop) {
        xt += (clipTop - yt) * (xb - xt) / (yb - yt);
        yt = clipTop;
    }
    if (yb > clipBottom) {
        xb = xt + (clipBottom - yt) * (xb - xt) / (yb - yt);
        yb = clipBottom;
    }
    yMin = std::min(yMin, static_cast<std::int32_t>(yt));
    yMax = std::max(yMax, static_cast<std::int32_t>(yb));
    addPiece(xt, yt, xb, yb, direction);
}

/// Splits a piece that lies inside the clip's rows at the clip's sides: what lies beyond a side
/// counts as a vertical edge on that side.
void Rasterizer::addPiece(std::int64_t xt, std::int64_t yt, std::int64_t xb, std::int64_t yb,
                          int direction) noexcept {
    const auto sideOf = [&](std::int64_t x) { return x < clipLeft ? -1 : x > clipRight ? 1 : 0; };
    const auto sideX = [&](int side) -> std::int64_t { return side < 0 ? clipLeft : clipRight; };
    const auto border = [&](int side) -> Vec<std::int32_t>& {
        return side < 0 ? leftBorder : rightBorder;
    };
    // Only used when the ends lie on different sides, so xb - xt is never zero.
    const auto crossingY = [&](std::int64_t x) { return yt + (x - xt) * (yb - yt) / (xb - xt); };

    const int upper = sideOf(xt);
    const int lower = sideOf(xb);
    // A part left of the clip still changes the winding of every pixel to its right, so it is kept
    // as a border sum instead of being discarded.
    if (upper == lower) {
        if (upper == 0)
            addEdge(xt, yt, xb, yb, direction);
        else
            addBorder(border(upper), yt, yb, direction);
    } else if (upper == 0) {
        const std::int64_t y = crossingY(sideX(lower));
        addEdge(xt, yt, sideX(lower), y, direction);
        addBorder(border(lower), y, yb, direction);
    } else if (lower == 0) {
        const std::int64_t y = crossingY(sideX(upper));
        addBorder(border(upper), yt, y, direction);
        addEdge(sideX(upper), y, xb, yb, direction);
    } else {
        // The edge crosses the whole clip: a border part, the visible middle and the other border
        // part, from top to bottom.
        const std::int64_t yUpper = crossingY(sideX(upper));
        const std::int64_t yLower = crossingY(sideX(lower));
        addBorder(border(upper), yt, yUpper, direction);
        addEdge(sideX(upper), yUpper, sideX(lower), yLower, direction);
        addBorder(border(lower), yLower, yb, direction);
    }
}

/// After a running sum over the rows, each row holds direction x 128 x the piece's height in it.
void Rasterizer::addBorder(Vec<std::int32_t>& border, std::int64_t ya, std::int64_t yb,
                           int direction) noexcept {
    // Splitting exactly at an end leaves parts of no height.
    if (ya >= yb)
        return;
    buffersClean = false;
    // For ya = 64, yb = 576 and direction 1, both fractions are 8192, and rows 0 to 3 receive
    // 24576, 8192, -24576 and -8192. Their running sum is 24576, 32768, 8192, 0: three quarters of
    // row 0, all of row 1, a quarter of row 2, then nothing.
    const std::int64_t fa = (ya & 255) * 128;
    const std::int64_t fb = (yb & 255) * 128;
    const auto rowA = static_cast<std::size_t>(ya >> 8);
    const auto rowB = static_cast<std::size_t>(yb >> 8);
    addWrapping(border[rowA], direction * (fullCoverage - fa));
    addWrapping(border[rowA + 1], direction * fa);
    addWrapping(border[rowB], -direction * (fullCoverage - fb));
    addWrapping(border[rowB + 1], -direction * fb);
}

void Rasterizer::addEdge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                         int direction) noexcept {
    // A piece of no height covers nothing, and its slope would divide by zero.
    if (ya >= yb)
        return;
    buffersClean = false;
    Edge& edge = *edges.allocate();
    const std::int64_t dy = yb - ya;
    const std::int64_t dx = xb - xa;
    // x is at most 2^30, so the scaled value stays within 2^62.
    edge.x = xa * (std::int64_t(1) << 32);
    // Division truncates towards zero, so stepping x down the rows never carries it past xb and
    // out of the clip.
    edge.dxdy = dx * (std::int64_t(1) << 32) / dy;
    // The divisor is at least 1 to allow vertical edges. Since |dx| is at most 2^30 and dy at
    // least 1, the result never truncates to 0, and `accumulateEdge` can read the direction from
    // its sign.
    edge.dydx = static_cast<std::int64_t>(
        static_cast<double>(direction * dy) * 1073741824.0 /
        static_cast<double>(std::max<std::int64_t>(dx < 0 ? -dx : dx, 1)));
    edge.y = static_cast<std::int32_t>(ya);
    edge.yEnd = static_cast<std::int32_t>(yb);
    // Edges are prepended; their order within a row does not matter because their areas are
    // summed.
    Edge*& bucket = buckets[static_cast<std::size_t>(ya >> 8)];
    edge.next = bucket;
    bucket = &edge;
}

// The curve's shape starts at `currentPoint`, but its first edge starts at `current`. `intLineTo`
// updates only the latter, so the caller has to keep the two in step.
void Rasterizer::cubicTo(float x1, float y1, float x2, float y2, float x3, float y3) noexcept {
    x1 = clampToFixedRange(x1);
    y1 = clampToFixedRange(y1);
    x2 = clampToFixedRange(x2);
    y2 = clampToFixedRange(y2);
    x3 = clampToFixedRange(x3);
    y3 = clampToFixedRange(y3);
    flatten(clampToFixedRange(currentPoint.x), clampToFixedRange(currentPoint.y), x1, y1, x2, y2,
            x3, y3, 0);
    currentPoint = {x3, y3};
}

/// Splits the curve in halves until each is within about 0.707 pixel of its chord.
void Rasterizer::flatten(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                         float y3, int depth) noexcept {
    const float dx = x3 - x0;
    const float dy = y3 - y0;
    // Each value is a control point's distance from the chord's line times the chord length L. The
    // test 0.5 L^2 > (e1 + e2)^2 therefore means that the two distances add up to less than 0.707,
    // without a division or root.
    const float e1 = std::abs((y1 - y3) * dx - (x1 - x3) * dy);
    const float e2 = std::abs((x2 - x3) * dy - (y2 - y3) * dx);
    const double chord = 0.5 * (double(dx) * dx + double(dy) * dy);
    const double bend = double(e1) + double(e2);
    // A curve that is a single point would otherwise split to the depth limit.
    const bool point = dx == 0 && dy == 0 && x1 == x0 && y1 == y0 && x2 == x0 && y2 == y0;
    if (chord > bend * bend || point || depth == maxCurveDepth) {
        intLineTo(toFixed(x3), toFixed(y3));
        return;
    }
    const float x01 = (x0 + x1) * 0.5f;
    const float y01 = (y0 + y1) * 0.5f;
    const float x12 = (x1 + x2) * 0.5f;
    const float y12 = (y1 + y2) * 0.5f;
    const float x23 = (x2 + x3) * 0.5f;
    const float y23 = (y2 + y3) * 0.5f;
    const float x012 = (x01 + x12) * 0.5f;
    const float y012 = (y01 + y12) * 0.5f;
    const float x123 = (x12 + x23) * 0.5f;
    const float y123 = (y12 + y23) * 0.5f;
    const float xMid = (x012 + x123) * 0.5f;
    const float yMid = (y012 + y123) * 0.5f;
    // The first half must come first, since each edge starts where the previous one ended.
    flatten(x0, y0, x01, y01, x012, y012, xMid, yMid, depth + 1);
    flatten(xMid, yMid, x123, y123, x23, y23, x3, y3, depth + 1);
}

void Rasterizer::markCell(int cell) noexcept {
    // One bit stands for four cells and one word for 256: cell 300 is chunk 75, which is bit 11 of
    // word 1.
    touched[static_cast<std::size_t>(cell >> 8)] |= std::uint64_t(1) << ((cell >> 2) & 63);
}

/// Adds the edge's exact area within one row, from its current y down to `rowEnd` or its end.
void Rasterizer::accumulateEdge(Edge& edge, std::int32_t rowEnd) noexcept {
    const std::int32_t yEnd = std::min(edge.yEnd, rowEnd);
    const std::int64_t rowHeight = yEnd - edge.y;
    // The height, signed by the direction. The deltas added below total 128 x h, the coverage of
    // every cell right of the edge.
    const std::int64_t h = edge.dydx > 0 ? rowHeight : -rowHeight;
    const std::int64_t xStart = edge.x;
    const std::int64_t xEnd = edge.x + rowHeight * edge.dxdy;
    edge.x = xEnd;
    edge.y = yEnd;

    // x carries 32 extra bits below its 8 fraction bits, so the cell starts at bit 40.
    const int c0 = static_cast<int>(xStart >> 40);
    const int c1 = static_cast<int>(xEnd >> 40);
    const std::int64_t f0 = (xStart >> 32) & 255;
    const std::int64_t f1 = (xEnd >> 32) & 255;
    std::int32_t* cells = deltas.data();
    if (c0 == c1) {
        markCell(c0);
        // The mean width right of the edge times its height. With f0 = f1 = 64 and h = 256, this
        // cell gets 24576, three quarters of a pixel, and the next one the missing 8192.
        const std::int64_t a = ((512 - f0 - f1) * h) >> 2;
        addWrapping(cells[c0], a);
        addWrapping(cells[c0 + 1], 128 * h - a);
        return;
    }

    // The area does not depend on which way the edge leans, so one leaning left is handled as its
    // mirror image, from the leftmost cell to the rightmost.
    const bool startIsLeft = c0 < c1;
    const int cL = startIsLeft ? c0 : c1;
    const int cR = startIsLeft ? c1 : c0;
    const std::int64_t fL = startIsLeft ? f0 : f1;
    const std::int64_t fR = startIsLeft ? f1 : f0;
    const std::int64_t s = edge.dydx;
    for (int c = cL; c <= cR; c += 4)
        markCell(c);
    // The triangle in the first cell, from the 8-bit fraction. For an edge so steep that it
    // moves less than 1/256 pixel per row, that fraction overstates its width, and the triangle
    // would be taller than the row: it never holds more than half of width x row height.
    std::int64_t t0 = ((256 - fL) * (256 - fL) * s) >> 32;
    const std::int64_t t0Limit = ((256 - fL) * rowHeight) >> 2;
    t0 = std::clamp(t0, -t0Limit, t0Limit);
    addWrapping(cells[cL], t0);
    std::int64_t previous = t0;
    for (int j = cL + 1; j < cR; ++j) {
        // The coverage of a cell crossed from side to side is the edge's height at the cell's
        // middle. With fL = 0 and a slope of 1/4, the first cell's triangle is 4096, and the next
        // cell's coverage is 384 x 2^28 >> 23 = 12288, stored as the difference 8192.
        const std::int64_t a = ((256 - fL + 128 + 256 * std::int64_t(j - cL - 1)) * s) >> 23;
        addWrapping(cells[j], a - previous);
        previous = a;
    }
    // The small triangle that the last cell lacks is passed on to the next cell. The differences
    // telescope to exactly 128 x h, so rounding inside the edge does not leak into the pixels
    // further right.
    const std::int64_t t1 = (fR * fR * s) >> 32;
    addWrapping(cells[cR], 128 * h - previous - t1);
    addWrapping(cells[cR + 1], t1);
}

void Rasterizer::rasterize(ImageRef<RGBA> image, Blitter blitter, CompositeOp op) noexcept {
    require(blitter.blit != nullptr);
    require((clipRight >> 8) <= image.width && (clipBottom >> 8) <= image.height);
    const int firstRow = yMin >> 8;
    // Rounded up, so a partly covered last row is included.
    const int endRow = (yMax + 255) >> 8;
    const int cl = clipLeft >> 8;
    const int cr = clipRight >> 8;
    const int x0 = cl & ~3;
    const int x1 = (cr + 3) & ~3;

    std::int32_t leftSum = 0;
    std::int32_t rightSum = 0;
    Edge* active = nullptr;
    for (int r = firstRow; r < endRow; ++r) {
        const auto row = static_cast<std::size_t>(r);
        std::fill(touched.begin(), touched.end(), 0);

        // Border entries are differences between rows, so the sums carry over from row to row;
        // each entry is zeroed as it is read.
        addWrapping(leftSum, std::exchange(leftBorder[row], 0));
        addWrapping(rightSum, std::exchange(rightBorder[row], 0));
        // Added at the clip's first cell, the sum reaches every visible pixel. The chunk is marked
        // even if no edge crosses it.
        if (leftSum != 0) {
            markCell(cl);
            addWrapping(deltas[static_cast<std::size_t>(cl)], leftSum);
        }
        if (rightSum != 0) {
            markCell(cr);
            addWrapping(deltas[static_cast<std::size_t>(cr)], rightSum);
        }

        // Edges starting in this row join the active list, which already holds those continuing
        // from above.
        for (Edge* edge = std::exchange(buckets[row], nullptr); edge;) {
            Edge* next = edge->next;
            edge->next = active;
            active = edge;
            edge = next;
        }
        const std::int32_t rowEnd = (r + 1) * 256;
        for (Edge** link = &active; *link;) {
            Edge& edge = **link;
            accumulateEdge(edge, rowEnd);
            // Tested after accumulating, because an edge ending in this row still contributes to
            // it. `link` points at the pointer to the edge, so unlinking needs no special case for
            // the head.
            if (edge.yEnd <= rowEnd)
                *link = edge.next;
            else
                link = &edge.next;
        }

        RGBA* destination = image.scanline(r);
        if (op == CompositeOp::sourceOver) {
            blitter.blit(blitter.userData,
                         {destination, deltas.data(), touched.data(), x0, x1, cl, cr, r});
        } else {
            // Clears what the previous row left, so the blitter starts from transparent pixels.
            std::fill(scratch.data() + x0, scratch.data() + x1, RGBA{});
            blitter.blit(blitter.userData,
                         {scratch.data(), deltas.data(), touched.data(), x0, x1, cl, cr, r});
            compositeRow(destination, cl, cr, op);
        }
        // No later cell needs this: an edge lying exactly on the clip's right side has fraction 0
        // and adds nothing to the cell after it.
        deltas[static_cast<std::size_t>(x1)] = 0; // past the blitter's range
    }

    if (endRow > firstRow) {
        // A border piece can write one row past the one holding its lower end, and the loop above
        // did not read these two.
        for (const int r : {endRow, endRow + 1}) {
            leftBorder[static_cast<std::size_t>(r)] = 0;
            rightBorder[static_cast<std::size_t>(r)] = 0;
        }
        buckets[static_cast<std::size_t>(endRow)] = nullptr;
    }
    edges.reset();
    yMin = clipBottom;
    yMax = clipTop;
    // Relies on the blitter having zeroed the deltas it was given.
    buffersClean = true;
}

void Rasterizer::compositeRow(RGBA* row, int left, int right, CompositeOp op) const noexcept {
    // `s` counts as already weighted by its alpha `sa`, so only `d` is scaled. For d = 100 and s =
    // sa = 128, the scaled parts are 50 and 49: lighten gives 128 + 49 = 177 and darken 50 + 49 =
    // 99.
    const auto combine = [op](int d, int s, int sa) -> std::uint8_t {
        switch (op) {
        case CompositeOp::add:
            return static_cast<std::uint8_t>(std::min(255, d + s));
        case CompositeOp::subtract:
            return static_cast<std::uint8_t>(std::max(0, d - s));
        case CompositeOp::lighten:
            return static_cast<std::uint8_t>(
                std::min(255, std::max(s, (sa * d) >> 8) + (((255 - sa) * d) >> 8)));
        case CompositeOp::darken:
            return static_cast<std::uint8_t>(
                std::min(255, std::min(s, (sa * d) >> 8) + (((255 - sa) * d) >> 8)));
        // `rasterize` blits this mode straight into the image, so reaching it here ends in
        // `fatal`, as does a value outside the enum.
        case CompositeOp::sourceOver:
            break;
        }
        fatal();
    };
    for (int x = left; x < right; ++x) {
        const RGBA s = scratch[static_cast<std::size_t>(x)];
        RGBA& d = row[x];
        d = {combine(d.r, s.r, s.a), combine(d.g, s.g, s.a), combine(d.b, s.b, s.a), 255};
    }
}

} // namespace varno
