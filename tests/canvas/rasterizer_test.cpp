#include "canvas/rasterizer.h"
#include "canvas/span_blitters.h"

#include "coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace varno {
namespace {

using test::CoverageCapture;
using test::Picture;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

void addPolygon(Rasterizer& r, std::span<const vec2f> points) {
    r.start = r.current = {toFixed(points[0].x), toFixed(points[0].y)};
    for (const vec2f p : points.subspan(1))
        r.intLineTo(toFixed(p.x), toFixed(p.y));
    r.intLineTo(r.start.x, r.start.y);
}

CoverageCapture rasterizePolygon(std::span<const vec2f> points, int width, int height) {
    Rasterizer r;
    // NOLINTNEXTLINE(readability-suspicious-call-argument): from 0, the right edge is the width
    r.initialise(0, 0, width, height);
    addPolygon(r, points);
    CoverageCapture capture(width, height);
    Picture picture(width, height);
    r.rasterize(picture.ref(), capture.blitter());
    return capture;
}

/// Every pixel's coverage against the exact area inside it of the polygon whose corners were
/// truncated to 1/256 pixel, as the rasterizer takes them.
void expectExactCoverage(std::span<const vec2f> polygon, const CoverageCapture& capture, int height,
                         int tolerance, const char* what) {
    std::vector<vec2f> corners;
    for (const vec2f p : polygon)
        corners.push_back({float(toFixed(p.x)) / 256, float(toFixed(p.y)) / 256});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const double expected = test::pixelArea(corners, x, y) * 32768;
            ASSERT_NEAR(std::abs(capture.at(x, y)), expected, tolerance)
                << what << " at " << x << ", " << y;
        }
    }
}

TEST(Rasterizer, SquareAddsWholeCellsOnItsVerticalSides) {
    // Clockwise on the screen: the right side runs down (+0x8000 at cell 10), the left side up
    // (-0x8000 at cell 0), so the sum is -0x8000 on pixels 0..9 of rows 0..9.
    const vec2f square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CoverageCapture capture = rasterizePolygon(square, 16, 12);
    EXPECT_EQ(capture.calls, 10);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(capture.at(x, y), x < 10 && y < 10 ? -0x8000 : 0) << x << ", " << y;
}

TEST(Rasterizer, VerticalEdgeThroughAPixelCentreHalvesIt) {
    const vec2f strip[] = {{2.5f, 0}, {2.5f, 1}, {8, 1}, {8, 0}};
    const CoverageCapture capture = rasterizePolygon(strip, 8, 1);
    EXPECT_EQ(capture.at(1, 0), 0);
    EXPECT_EQ(capture.at(2, 0), 0x4000);
    EXPECT_EQ(capture.at(3, 0), 0x8000);
}

TEST(Rasterizer, MarksTheChunksOfAnEdgesCellsEveryFourCells) {
    // An edge crossing cells 3..8 in one row marks the chunks of cells 3 and 7 only, although it
    // also changes cells 8 and 9; one crossing cells 1..13 marks those of 1, 5, 9 and 13. The
    // closing vertical side lies in the first chunk.
    const struct {
        float right;
        std::uint64_t expected;
    } cases[] = {{8.5f, 0b11}, {13.2f, 0b1111}};
    for (const auto& c : cases) {
        const float left = c.right > 10 ? 1.5f : 3.5f;
        const vec2f sliver[] = {{left, 0}, {c.right, 0.5f}, {left, 0.5f}};
        EXPECT_EQ(rasterizePolygon(sliver, 20, 1).masks[0], c.expected) << c.right;
    }
}

TEST(Rasterizer, CoverageIsTheExactArea) {
    const struct {
        const char* what;
        std::vector<vec2f> polygon;
        int tolerance; // in 1/32768 pixel
    } cases[] = {
        // Corners on multiples of 1/256 pixel: nothing to round.
        {"rectangle at fractional coordinates",
         {{1.25f, 2.5f}, {7.75f, 2.5f}, {7.75f, 6.125f}, {1.25f, 6.125f}},
         1},
        {"triangle", {{2.3f, 1.7f}, {13.9f, 5.2f}, {5.1f, 11.6f}}, 160},
        {"flat sliver", {{0.5f, 3.1f}, {15.5f, 3.4f}, {15.5f, 3.5f}}, 160},
        {"steep sliver", {{3.1f, 0.5f}, {3.4f, 15.5f}, {3.5f, 15.5f}}, 160},
        {"anticlockwise quad", {{1, 1}, {3, 14}, {14, 12}, {13, 2}}, 160},
    };
    for (const auto& c : cases) {
        const CoverageCapture capture = rasterizePolygon(c.polygon, 16, 16);
        expectExactCoverage(c.polygon, capture, 16, c.tolerance, c.what);
    }
}

TEST(Rasterizer, NearlyVerticalEdgeStaysExact) {
    // One side leans by 2/256 pixel over 600 rows and crosses a cell boundary half way down.
    // Its cell fractions are whole 1/256 steps, far coarser than its travel per row.
    const vec2f quad[] = {{2559.0f / 256, 0}, {15, 0}, {15, 600}, {2561.0f / 256, 600}};
    const CoverageCapture capture = rasterizePolygon(quad, 20, 600);
    expectExactCoverage(quad, capture, 600, 160, "leaning side");
}

TEST(Rasterizer, FlattenedCircleHasTheCirclesArea) {
    // Four cubics with arms of 0.5523 r. Flattening keeps each piece within about a quarter
    // pixel of its chord, inside the curve, which loses well under 1% of the area at r = 20.
    const float cx = 25.3f;
    const float cy = 24.7f;
    const float r = 20;
    const float k = 0.5522847f * r;
    Rasterizer raster;
    raster.initialise(0, 0, 52, 52);
    raster.start = raster.current = {toFixed(cx + r), toFixed(cy)};
    raster.currentPoint = {cx + r, cy};
    raster.cubicTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    raster.cubicTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    raster.cubicTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    raster.cubicTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    raster.intLineTo(raster.start.x, raster.start.y);
    CoverageCapture capture(52, 52);
    Picture picture(52, 52);
    raster.rasterize(picture.ref(), capture.blitter());
    const double exact = std::numbers::pi * r * r;
    EXPECT_LT(capture.area(), exact * 1.0005);
    EXPECT_GT(capture.area(), exact * 0.99);
}

TEST(Rasterizer, StraightCubicsAreTheirChord) {
    const vec2f triangle[] = {{1, 1}, {14, 3}, {6, 13}};
    const CoverageCapture straight = rasterizePolygon(triangle, 16, 16);
    // The last side as a cubic whose control points lie on it, and as one whose control points
    // sit on its end (a line written as a curve).
    const vec2f controls[][2] = {{{10.0f, 8.0f}, {8.0f, 10.5f}}, {{6, 13}, {6, 13}}};
    for (const auto& c : controls) {
        Rasterizer r;
        r.initialise(0, 0, 16, 16);
        r.start = r.current = {toFixed(1), toFixed(1)};
        r.intLineTo(toFixed(14), toFixed(3));
        r.currentPoint = {14, 3};
        r.cubicTo(c[0].x, c[0].y, c[1].x, c[1].y, 6, 13);
        r.intLineTo(r.start.x, r.start.y);
        CoverageCapture curved(16, 16);
        Picture picture(16, 16);
        r.rasterize(picture.ref(), curved.blitter());
        EXPECT_EQ(curved.sums, straight.sums) << c[0].x;
    }
}

TEST(Rasterizer, PathsOutsideTheClipOrWithoutHeightDrawNothing) {
    const struct {
        const char* what;
        std::vector<vec2f> polygon;
    } cases[] = {
        {"horizontal edges only", {{1, 3}, {9, 3}}},
        {"above", {{1, -9}, {9, -9}, {5, -0.5f}}},
        {"below", {{1, 12}, {9, 12}, {5, 20}}},
        {"a single point", {{4, 4}}},
    };
    for (const auto& c : cases) {
        const CoverageCapture capture = rasterizePolygon(c.polygon, 10, 10);
        EXPECT_EQ(capture.calls, 0) << c.what;
    }

    Rasterizer r;
    r.initialise(0, 0, 10, 10);
    CoverageCapture capture(10, 10);
    Picture picture(10, 10);
    r.rasterize(picture.ref(), capture.blitter());
    EXPECT_EQ(capture.calls, 0) << "no edges";
}

TEST(Rasterizer, RasterizingConsumesThePath) {
    Rasterizer r;
    r.initialise(0, 0, 10, 10);
    const vec2f triangle[] = {{1, 1}, {9, 2}, {4, 9}};
    addPolygon(r, triangle);
    Picture picture(10, 10);
    CoverageCapture first(10, 10);
    r.rasterize(picture.ref(), first.blitter());
    EXPECT_GT(first.area(), 20);
    CoverageCapture second(10, 10);
    r.rasterize(picture.ref(), second.blitter());
    EXPECT_EQ(second.area(), 0);

    // A path that is abandoned unrasterized leaves nothing behind for the next one.
    addPolygon(r, triangle);
    r.initialise(0, 0, 10, 10);
    const vec2f square[] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    addPolygon(r, square);
    CoverageCapture third(10, 10);
    r.rasterize(picture.ref(), third.blitter());
    EXPECT_EQ(third.area(), 4);
}

TEST(Rasterizer, PartsBeyondTheClipCountAsIfCutThere) {
    // A clip rectangle inside the picture, crossed on all four sides. Pixels inside it see the
    // shape's exact area; nothing outside it is visited.
    const vec2f shape[] = {{-7.3f, 6.2f}, {9.1f, -4.4f}, {23.6f, 8.9f}, {8.7f, 19.3f}};
    Rasterizer r;
    r.initialise(3, 2, 13, 11);
    EXPECT_EQ(r.clip(), (box2i{3, 2, 13, 11}));
    addPolygon(r, shape);
    CoverageCapture capture(16, 16);
    std::fill(capture.sums.begin(), capture.sums.end(), -1);
    Picture picture(16, 16);
    r.rasterize(picture.ref(), capture.blitter());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x < 3 || x >= 13 || y < 2 || y >= 11) {
                ASSERT_EQ(capture.at(x, y), -1) << x << ", " << y;
                continue;
            }
            ASSERT_NEAR(std::abs(capture.at(x, y)), test::pixelArea(shape, x, y) * 32768, 160)
                << x << ", " << y;
        }
    }
}

TEST(Rasterizer, WindingRulesDifferOnSelfOverlap) {
    // A five-pointed star drawn in one stroke winds twice around its centre: the non-zero rule
    // fills the centre, the even-odd rule leaves it empty; the points are filled by both.
    std::vector<vec2f> star;
    for (int i = 0; i < 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        star.push_back({float(20 + 18 * std::cos(angle)), float(20 + 18 * std::sin(angle))});
    }
    for (const bool evenOdd : {false, true}) {
        Rasterizer r;
        r.initialise(0, 0, 40, 40);
        addPolygon(r, star);
        Picture picture(40, 40);
        ColorBlit white(RGBA{255, 255, 255, 255});
        r.rasterize(picture.ref(),
                    {&white, evenOdd ? doBlit_ColorBlit_EvenOdd : doBlit_ColorBlit_NonZero});
        EXPECT_EQ(picture.at(20, 20).r, evenOdd ? 0 : 255) << evenOdd;
        EXPECT_GE(picture.at(20, 5).r, 253) << evenOdd; // the top point
        EXPECT_EQ(picture.at(2, 2).r, 0) << evenOdd;
    }
}

TEST(Rasterizer, CompositeOperationsCombineTheSpanWithTheImage) {
    // An opaque colour over whole rows: pixels 4..15 form a run and receive it unblended.
    const RGBA d{200, 100, 50, 7};
    const RGBA s{100, 150, 30, 255};
    const struct {
        CompositeOp op;
        RGBA expected;
    } cases[] = {
        {CompositeOp::add, {255, 250, 80, 255}},
        {CompositeOp::subtract, {100, 0, 20, 255}},
        {CompositeOp::lighten, {199, 150, 49, 255}}, // max(s, (255 d) >> 8)
        {CompositeOp::darken, {100, 99, 30, 255}},
    };
    for (const auto& c : cases) {
        Picture picture(20, 2, d);
        Rasterizer r;
        r.initialise(0, 0, 16, 2);
        const vec2f rows[] = {{0, 0}, {16, 0}, {16, 2}, {0, 2}};
        addPolygon(r, rows);
        ColorBlit color(s);
        r.rasterize(picture.ref(), {&color, doBlit_ColorBlit_NonZero}, c.op);
        for (int x = 4; x < 16; ++x)
            ASSERT_EQ(picture.at(x, 1), c.expected) << int(c.op) << " at " << x;
        EXPECT_EQ(picture.at(16, 0), d) << "outside the clip";
    }
}

TEST(Rasterizer, NonFiniteAndHugeCoordinatesAreClamped) {
    // NaN acts as 0; anything beyond 2^22 pixels as that limit.
    const float limit = 4194304;
    const struct {
        const char* what;
        std::vector<vec2f> odd;
        std::vector<vec2f> plain;
    } cases[] = {
        {"NaN", {{nan, nan}, {15, 2}, {7, 14}}, {{0, 0}, {15, 2}, {7, 14}}},
        {"infinite", {{2, 2}, {inf, 5}, {7, 14}}, {{2, 2}, {limit, 5}, {7, 14}}},
        {"huge", {{2, 2}, {1e30f, -1e30f}, {-1e30f, 14}}, {{2, 2}, {limit, -limit}, {-limit, 14}}},
    };
    for (const auto& c : cases) {
        const CoverageCapture odd = rasterizePolygon(c.odd, 16, 16);
        const CoverageCapture plain = rasterizePolygon(c.plain, 16, 16);
        EXPECT_EQ(odd.sums, plain.sums) << c.what;
        EXPECT_GT(odd.area(), 1) << c.what;
    }

    // Raw 24.8 input at the ends of the int range, and curves through NaN and infinity.
    Rasterizer r;
    r.initialise(0, 0, 16, 16);
    r.start = r.current = {std::numeric_limits<std::int32_t>::min(), 5};
    r.intLineTo(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    r.intLineTo(toFixed(3), toFixed(12));
    r.currentPoint = {3, 12};
    r.cubicTo(nan, 4, inf, -inf, 9, 9);
    r.cubicTo(1e30f, 1e30f, -1e30f, 3, 2, 2);
    r.cubicTo(3e6f, -3e6f, -3e6f, 3e6f, 5, 5);
    r.intLineTo(r.start.x, r.start.y);
    CoverageCapture capture(16, 16);
    Picture picture(16, 16);
    r.rasterize(picture.ref(), capture.blitter());
    EXPECT_GT(capture.calls, 0);
}

} // namespace
} // namespace varno
