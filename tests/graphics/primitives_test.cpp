#include "graphics/primitives.h"

#include "core/allocation.h"
#include "graphics/owned_image.h"
#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace varno;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float pi = std::numbers::pi_v<float>;
constexpr RGBA white{255, 255, 255, 255};
constexpr RGBA black{0, 0, 0, 0};

/// A small picture of one colour, and what changed in it.
template <class Color>
struct Canvas {
    Owned<OwnedImage<Color>> image = mallocNew<OwnedImage<Color>>();
    Color background;

    Canvas(int width, int height, Color fill) : background(fill) {
        image->setSize(width, height);
        test::fillImage(view(), fill);
    }

    ImageRef<Color> view() const { return image->imageRef(); }
    Color& at(int x, int y) const { return view().at(x, y); }

    /// The pixels that no longer hold the background, as (x, y) pairs.
    std::vector<std::pair<int, int>> changed() const {
        std::vector<std::pair<int, int>> result;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if (std::memcmp(&at(x, y), &background, sizeof(Color)) != 0)
                    result.emplace_back(x, y);
        return result;
    }
};

using Pixels = std::vector<std::pair<int, int>>;

TEST(AaFillRectFloat, IntegerEdgesCoverExactlyTheirPixels) {
    Canvas<RGBA> c(6, 5, black);
    aaFillRectFloat(c.view(), 1.0f, 1.0f, 3.0f, 2.0f, white, 1.0f);
    EXPECT_EQ(c.changed(), (Pixels{{1, 1}, {2, 1}}));
    EXPECT_EQ(c.at(1, 1), white);

    Canvas<RGBA> swapped(6, 5, black);
    aaFillRectFloat(swapped.view(), 3.0f, 2.0f, 1.0f, 1.0f, white, 1.0f);
    EXPECT_EQ(swapped.changed(), c.changed());

    aaFillRectFloat(c.view(), 0.0f, 0.0f, 6.0f, 5.0f, RGBA{9, 9, 9, 9}, 0.0f);
    EXPECT_EQ(c.changed(), (Pixels{{1, 1}, {2, 1}}));

    // Without area nothing is drawn, though the edge pieces would paint a row or half of one.
    for (const float y : {3.0f, 3.5f})
        aaFillRectFloat(c.view(), 0.5f, y, 5.0f, y, white, 1.0f);
    aaFillRectFloat(c.view(), 4.0f, 0.0f, 4.0f, 5.0f, white, 1.0f);
    aaFillRectFloat(c.view().crop({0, 0, 0, 5}), 0.0f, 0.0f, 6.0f, 5.0f, white, 1.0f);
    EXPECT_EQ(c.changed(), (Pixels{{1, 1}, {2, 1}}));
}

TEST(AaFillRectFloat, FractionalEdgesBlendByCoverage) {
    // Half of pixel (1, 1): alpha trunc(0.5 x 255 + 0.5) = 128.
    Canvas<RGBA> half(4, 4, black);
    aaFillRectFloat(half.view(), 1.5f, 1.0f, 2.0f, 2.0f, white, 1.0f);
    EXPECT_EQ(half.changed(), (Pixels{{1, 1}}));
    EXPECT_EQ(half.at(1, 1), (RGBA{128, 128, 128, 128}));

    // Both x edges in column 1: its two pieces are blended one after the other at 0.75 each,
    // 191 and then floor((255 x 191 + 191 x 64) / 255) = 238.
    Canvas<RGBA> column(4, 4, black);
    aaFillRectFloat(column.view(), 1.25f, 1.0f, 1.75f, 3.0f, white, 1.0f);
    EXPECT_EQ(column.changed(), (Pixels{{1, 1}, {1, 2}}));
    EXPECT_EQ(column.at(1, 1).r, 238);
    EXPECT_EQ(column.at(1, 2).r, 238);

    // Partly outside: only the visible corner, with its right and bottom edges at one half.
    Canvas<RGBA> corner(4, 4, black);
    aaFillRectFloat(corner.view(), -2.5f, -2.5f, 1.5f, 1.5f, white, 1.0f);
    EXPECT_EQ(corner.changed(), (Pixels{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(corner.at(0, 0).r, 255);
    EXPECT_EQ(corner.at(1, 0).r, 128);
    EXPECT_EQ(corner.at(0, 1).r, 128);
    EXPECT_EQ(corner.at(1, 1).r, 64);

    Canvas<L16> outside(4, 4, L16{0});
    aaFillRectFloat(outside.view(), 4.0f, 0.0f, 9.5f, 4.0f, L16{65535}, 1.0f);
    aaFillRectFloat(outside.view(), -7.0f, -3.0f, -0.5f, 2.0f, L16{65535}, 1.0f);
    EXPECT_TRUE(outside.changed().empty());
}

TEST(AaFillRectFloat, NaNAndHugeCoordinatesAreHeld) {
    Canvas<RGBA> nanCorner(4, 3, black);
    aaFillRectFloat(nanCorner.view(), nan, 0.0f, 2.0f, 1.0f, white, 1.0f);
    EXPECT_EQ(nanCorner.changed(), (Pixels{{0, 0}, {1, 0}}));

    Canvas<RGBA> huge(4, 3, black);
    aaFillRectFloat(huge.view(), -1e30f, -inf, 1e30f, inf, white, 1.0f);
    EXPECT_EQ(huge.changed().size(), 12u);
    EXPECT_EQ(huge.at(3, 2), white);

    Canvas<RGBA> nothing(4, 3, black);
    aaFillRectFloat(nothing.view(), 0.0f, 0.0f, 4.0f, 3.0f, white, nan);
    aaFillRectFloat(nothing.view(), 1e30f, 0.0f, inf, 3.0f, white, 1.0f);
    EXPECT_TRUE(nothing.changed().empty());
}

TEST(FillRectFloat, FillsOrBlendsTheClippedRectangle) {
    Canvas<L16> depth(4, 4, L16{65535});
    fillRectFloat(depth.view(), 3, 3, -5, 1, L16{65535}, 0.3f); // 65535 over 65535 stays
    EXPECT_TRUE(depth.changed().empty());
    fillRectFloat(depth.view(), 3, 3, -5, 1, L16{0}, 0.5f); // alpha 32768
    EXPECT_EQ(depth.changed(), (Pixels{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(depth.at(0, 1).l, 32767);

    // Opacities beyond 1 are held at 1 rather than wrapping round to a faint alpha.
    Canvas<RGBA> over(3, 3, black);
    fillRectFloat(over.view(), 0, 0, 3, 3, white, 1.01f);
    EXPECT_EQ(over.at(2, 2), white);
    fillRectFloat(over.view(), 0, 0, 3, 3, black, 0.0f);
    fillRectFloat(over.view(), 5, 5, 9, 9, black, 1.0f);
    EXPECT_EQ(over.changed().size(), 9u);
}

TEST(Slopes, RampOverTheWholeRectangleEvenWhereClipped) {
    // Rows 0 and 1 are halfway and three quarters down a ramp that starts two rows above.
    Canvas<L16> vertical(3, 4, L16{7});
    verticalSlope(vertical.view(), {0, -2, 3, 2}, L16{0}, L16{65535});
    EXPECT_EQ(vertical.at(0, 0).l, 32768);
    EXPECT_EQ(vertical.at(2, 1).l, 49151);
    EXPECT_EQ(vertical.at(1, 2).l, 7);

    // From 65535 down: h = 0, 16384, 32768, 49151 give 65535, 49151, 32767, 16384.
    Canvas<L16> horizontal(5, 2, L16{7});
    horizontalSlope(horizontal.view(), {0, 1, 4, 2}, L16{65535}, L16{0});
    const std::uint16_t expected[] = {65535, 49151, 32767, 16384, 7};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(horizontal.at(x, 1).l, expected[x]) << x;
        EXPECT_EQ(horizontal.at(x, 0).l, 7);
    }

    verticalSlope(horizontal.view(), {0, 0, 5, 0}, L16{0}, L16{0});
    EXPECT_EQ(horizontal.at(0, 0).l, 7);
}

/// A ring around the centre of a 41 x 41 picture, 5 to 15 pixels out.
Canvas<RGBA> sector(float start, float end) {
    Canvas<RGBA> c(41, 41, black);
    aaFillSector(c.view(), 20, 20, 5, 15, start, end, white);
    return c;
}

TEST(AaFillSector, CoversTheAnglesBetweenItsEnds) {
    const Canvas<RGBA> open = sector(-3 * pi / 4, 3 * pi / 4);
    EXPECT_EQ(open.at(30, 20), white); // angle 0, well inside the ring
    EXPECT_EQ(open.at(20, 10), white); // straight up: -pi / 2, as y grows downwards
    EXPECT_EQ(open.at(20, 30), white);
    EXPECT_EQ(open.at(10, 20), black); // the gap at angle pi
    EXPECT_EQ(open.at(20, 20), black); // inside the inner radius
    EXPECT_EQ(open.at(20, 5), black);  // at the outer radius, which is excluded
    // dist sqrt(205) = 14.3178: coverage 0.6822, alpha trunc(173.96 + 0.5).
    EXPECT_EQ(open.at(34, 23).r, 174);

    // An end before the start goes round once more: only the left remains.
    const Canvas<RGBA> wrapped = sector(3 * pi / 4, -3 * pi / 4);
    EXPECT_EQ(wrapped.at(10, 20), white);
    EXPECT_EQ(wrapped.at(30, 20), black);
    EXPECT_EQ(wrapped.at(20, 10), black);

    EXPECT_TRUE(sector(1.0f, 1.0f).changed().empty());
    EXPECT_TRUE(sector(nan, 1.0f).changed().empty());
}

TEST(AaFillSector, AFullTurnClosesTheRing) {
    constexpr float twoPi = 2 * pi;
    const struct {
        float centerX, centerY, start, end;
    } cases[] = {
        {20, 20, 0, twoPi},
        {20, 20, -pi, pi},
        {20.5f, 20.5f, 0, twoPi}, // two rows share the ray at angle 0
        {20, 20, -0.75f * pi, -0.75f * pi + twoPi},
        {20, 20, pi / 4, pi / 4 + twoPi}, // the sum rounds to a little less than a turn
        {20, 20, 4, 4 + twoPi},           // starting past half a turn
        {20, 20, -1, 9},                  // more than a turn
    };
    for (const auto& c : cases) {
        Canvas<RGBA> ring(41, 41, black);
        aaFillSector(ring.view(), c.centerX, c.centerY, 5, 15, c.start, c.end, white);
        int wrong = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                const float dist = std::hypot(float(x) - c.centerX, float(y) - c.centerY);
                if (dist >= 6 && dist < 14)
                    wrong += !(ring.at(x, y) == white);
                else if (dist < 5 || dist >= 15)
                    wrong += !(ring.at(x, y) == black);
            }
        EXPECT_EQ(wrong, 0) << "from " << c.start << " to " << c.end << " round " << c.centerX;
    }
}

TEST(AaFillSector, ASectorAcrossAngleZeroStaysOpen) {
    // From just below a turn to just above 0, the end being taken one turn later.
    const Canvas<RGBA> c = sector(2 * pi - 0.4f, 0.4f);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            const float dist = std::hypot(float(x - 20), float(y - 20));
            const float angle = std::abs(std::atan2(float(y - 20), float(x - 20)));
            if (dist < 6 || dist >= 14)
                continue;
            if (angle <= 0.4f - 1 / dist) {
                ASSERT_EQ(c.at(x, y), white) << x << ", " << y;
            } else if (angle > 0.4f) {
                ASSERT_EQ(c.at(x, y), black) << x << ", " << y;
            }
        }
}

TEST(AaFillSector, TakesAnyFloat) {
    Canvas<RGBA> c(20, 20, black);
    aaFillSector(c.view(), nan, 10, 2, 8, 0, 1, white);
    aaFillSector(c.view(), 10, 10, 2, nan, 0, 1, white);
    aaFillSector(c.view(), 1e30f, -1e30f, 2, 1e35f, 0, 1, white);
    aaFillSector(c.view(), 10, 10, -5, -1, 0, 1, white);
    EXPECT_TRUE(c.changed().empty());
    aaFillSector(c.view(), 10, 10, 0, inf, -pi, pi, white); // every pixel but the centre
    EXPECT_EQ(c.at(0, 19), white);
}

TEST(AaSoftDisc, FullInsideFadingInSquaredDistanceOutside) {
    Canvas<L16> c(21, 21, L16{0});
    aaSoftDisc(c.view(), 10, 10, 2, 6, L16{65535}, 1.0f);
    EXPECT_EQ(c.at(10, 10).l, 65535);
    EXPECT_EQ(c.at(11, 11).l, 65535);
    // t = (d^2 - 4) / 32, alpha trunc((1 - t^1.2) 65535 + 0.5).
    EXPECT_EQ(c.at(14, 10).l, 45337); // d^2 = 16
    EXPECT_EQ(c.at(13, 12).l, 51233); // d^2 = 13
    EXPECT_EQ(c.at(16, 10).l, 0);     // at the outer radius
    EXPECT_EQ(c.at(10, 4).l, 0);

    Canvas<L16> faint(21, 21, L16{0});
    aaSoftDisc(faint.view(), 10, 10, 2, 6, L16{65535}, 0.5f);
    EXPECT_EQ(faint.at(13, 12).l, 25617);
    EXPECT_EQ(faint.at(10, 10).l, 32768);

    Canvas<L16> none(8, 8, L16{0});
    aaSoftDisc(none.view(), nan, 4, 1, 3, L16{65535}, 1.0f);
    aaSoftDisc(none.view(), 4, 4, 1, 3, L16{65535}, nan);
    aaSoftDisc(none.view(), -1e30f, 1e30f, 1, inf, L16{65535}, 1.0f);
    EXPECT_TRUE(none.changed().empty());
}

TEST(AaPutPixel, SpreadsAPointOverFourPixelsWithWeightsBelow255) {
    const struct {
        float x, y;
        Pixels expectedPixels;
        std::vector<int> expectedAlphas;
    } cases[] = {
        {10.0f, 20.0f, {{10, 20}}, {254}}, {10.5f, 20.0f, {{10, 20}, {11, 20}}, {126, 127}},
        {-0.5f, 3.0f, {{0, 3}}, {127}}, // column -1 lies outside
        {nan, nan, {{0, 0}}, {254}},       {1e30f, -inf, {}, {}},
    };
    for (const auto& c : cases) {
        Canvas<RGBA> canvas(30, 30, black);
        aaPutPixel(canvas.view(), c.x, c.y, white, 99);
        ASSERT_EQ(canvas.changed(), c.expectedPixels) << c.x;
        for (std::size_t i = 0; i < c.expectedPixels.size(); ++i) {
            const auto [x, y] = c.expectedPixels[i];
            EXPECT_EQ(canvas.at(x, y),
                      (RGBA{std::uint8_t(c.expectedAlphas[i]), std::uint8_t(c.expectedAlphas[i]),
                            std::uint8_t(c.expectedAlphas[i]), std::uint8_t(c.expectedAlphas[i])}))
                << c.x;
        }
    }
}

TEST(Primitives, DrawAKnobWithoutAllocating) {
    Canvas<RGBA> diffuse(96, 96, RGBA{40, 44, 52, 0});
    Canvas<L16> depth(96, 96, L16{20000});
    const test::AllocationCounter counter;
    aaFillRectFloat(diffuse.view(), 4.25f, 4.25f, 91.75f, 91.75f, RGBA{60, 64, 76, 0}, 0.8f);
    aaFillSector(diffuse.view(), 48, 48, 30, 40, -1.25f * pi, 0.1f * pi, RGBA{255, 140, 40, 255});
    aaFillSector(diffuse.view(), 48, 48, 30, 40, 0.1f * pi, 0.25f * pi, RGBA{90, 90, 90, 0});
    aaSoftDisc(depth.view(), 48, 48, 20, 28, L16{60000}, 1.0f);
    verticalSlope(depth.view(), {8, 80, 88, 90}, L16{30000}, L16{10000});
    for (int i = 0; i < 200; ++i)
        aaPutPixel(diffuse.view(), 10 + 0.38f * float(i), 88 - 6 * std::sin(float(i) * 0.1f), white,
                   255);
    EXPECT_EQ(counter.calls(), 0u);
    EXPECT_FALSE(test::savePicture(diffuse.view(), "primitives_knob_diffuse").empty());
    EXPECT_FALSE(test::savePicture(depth.view(), "primitives_knob_depth").empty());
}

} // namespace
