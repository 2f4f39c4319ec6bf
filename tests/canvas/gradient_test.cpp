/*
 * Checks the colour table built from gradient stops: its length, its interpolated entries, and
 * when it is rebuilt. Tests add stops, then read the table through tableOf() or its length through
 * lutLength(), comparing packed colours exactly. The expected lengths follow the steepest channel
 * change per unit of position, between a floor of 32 and a cap of 1024. The last test goes through
 * CanvasGradient, which wraps a Gradient and also takes float colours.
 */
#include "canvas/gradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace varno {
namespace {

// Copies the span into a vector, because std::span has no operator== and the tests compare whole
// tables.
std::vector<std::uint32_t> tableOf(Gradient& g) {
    const std::span<const std::uint32_t> table = g.getLookup();
    return {table.begin(), table.end()};
}

TEST(Gradient, TableLengthFollowsTheSteepestStep) {
    // The length is the largest channel change divided by the distance between stops: 200 / 1
    // gives 200, 31 / 1 is raised to 32, and 255 / 0.1 = 2550 is cut to 1024.
    const struct {
        const char* what;
        float pos0;
        RGBA c0;
        float pos1;
        RGBA c1;
        int expected;
    } cases[] = {
        {"gentle", 0, {0, 0, 0, 255}, 1, {31, 10, 0, 255}, 32},
        {"full range", 0, {0, 0, 0, 255}, 1, {0, 0, 255, 255}, 255},
        {"alpha counts too", 0, {9, 9, 9, 0}, 1, {9, 9, 9, 200}, 200},
        {"a jump over a tenth, capped", 0.5f, {0, 0, 0, 255}, 0.6f, {255, 0, 0, 255}, 1024},
        {"stops closer than 0.0005 make no step",
         0.5f,
         {0, 0, 0, 255},
         0.5004f,
         {255, 0, 0, 255},
         32},
    };
    for (const auto& c : cases) {
        Gradient g;
        g.addStop(c.pos0, packRGBA(c.c0));
        g.addStop(c.pos1, packRGBA(c.c1));
        EXPECT_EQ(g.lutLength(), c.expected) << c.what;
    }
}

TEST(Gradient, EntriesInterpolateBetweenNeighbouringStops) {
    // Black to red over the whole range: 255 entries, entry l has red trunc(255 l / 255 + 0.5).
    Gradient ramp;
    ramp.addStop(0, packRGBA({0, 0, 0, 255}));
    ramp.addStop(1, packRGBA({255, 0, 0, 255}));
    const std::vector<std::uint32_t> table = tableOf(ramp);
    ASSERT_EQ(table.size(), 255u);
    for (int l = 0; l < 255; ++l)
        ASSERT_EQ(table[l], packRGBA({std::uint8_t(l), 0, 0, 255})) << l;

    // Stops at 0.25 and 0.75 of a 32-entry table: entries 0..7 repeat the first, 24..31 the
    // last; between them g = (l - 8) / 16, so entry 16 is the rounded midpoint.
    Gradient inner;
    // Added in descending order, so the expected entries also depend on sorting. Blue changes by
    // 16 over half the range, 16 / 0.5 = 32, which sets the length.
    inner.addStop(0.75f, packRGBA({20, 0, 16, 255}));
    inner.addStop(0.25f, packRGBA({10, 0, 0, 255}));
    const std::vector<std::uint32_t> middle = tableOf(inner);
    ASSERT_EQ(middle.size(), 32u);
    for (int l = 0; l < 8; ++l)
        EXPECT_EQ(middle[l], packRGBA({10, 0, 0, 255})) << l;
    EXPECT_EQ(middle[12], packRGBA({13, 0, 4, 255})); // 12.5 + 0.5 and 4 + 0.5, truncated
    EXPECT_EQ(middle[16], packRGBA({15, 0, 8, 255}));
    for (int l = 24; l < 32; ++l)
        EXPECT_EQ(middle[l], packRGBA({20, 0, 16, 255})) << l;
}

TEST(Gradient, StopOrderDoesNotMatter) {
    Gradient forwards;
    forwards.addStop(0, packRGBA({255, 0, 0, 255}));
    forwards.addStop(1, packRGBA({0, 0, 255, 128}));
    Gradient backwards;
    backwards.addStop(1, packRGBA({0, 0, 255, 128}));
    backwards.addStop(0, packRGBA({255, 0, 0, 255}));
    EXPECT_EQ(tableOf(forwards), tableOf(backwards));
}

TEST(Gradient, FadingWhiteEndsOneStepAboveTransparent) {
    // The waveform strips' gradient: alpha 240 to 0 over the whole range.
    Gradient g;
    g.addStop(0, packRGBA({255, 255, 255, 240}));
    g.addStop(1, packRGBA({255, 255, 255, 0}));
    const std::vector<std::uint32_t> table = tableOf(g);
    ASSERT_EQ(table.size(), 240u);
    EXPECT_EQ(table.front(), packRGBA({255, 255, 255, 240}));
    // Entry l sits at l / 240, so the last one, 239, stops short of position 1: 240 - 239 = 1.
    EXPECT_EQ(table.back(), packRGBA({255, 255, 255, 1}));
    EXPECT_FALSE(g.isOpaque());
}

TEST(Gradient, FewOrOddStopsStillFillTheWholeTable) {
    Gradient none;
    EXPECT_EQ(tableOf(none), std::vector<std::uint32_t>(32, 0));
    // Opacity cannot be read off the table here: its entries are all zero, yet a gradient without
    // stops counts as opaque.
    EXPECT_TRUE(none.isOpaque());

    Gradient one;
    one.addStop(0.3f, packRGBA({1, 2, 3, 4}));
    EXPECT_EQ(tableOf(one), std::vector<std::uint32_t>(32, packRGBA({1, 2, 3, 4})));

    // Positions beyond [0, 1] are clamped; a NaN position stays first and counts as 0, so
    // the ramp from green to blue spans the whole table.
    Gradient odd;
    odd.addStop(std::numeric_limits<float>::quiet_NaN(), packRGBA({255, 0, 0, 255}));
    odd.addStop(7, packRGBA({0, 0, 31, 255}));
    odd.addStop(-3, packRGBA({0, 31, 0, 255}));
    const std::vector<std::uint32_t> table = tableOf(odd);
    ASSERT_EQ(table.size(), 32u);
    EXPECT_EQ(table.front(), packRGBA({0, 31, 0, 255}));
    // Entry 16 of 32 is halfway: green and blue are both 15.5, and adding 0.5 before truncation
    // gives 16.
    EXPECT_EQ(table[16], packRGBA({0, 16, 16, 255}));
}

TEST(Gradient, ChangesRebuildTheTableAndResetStartsOver) {
    Gradient g;
    g.addStop(0, packRGBA({0, 0, 0, 255}));
    // This check has to precede lutLength(), which brings the table up to date and thereby clears
    // the changed flag.
    EXPECT_TRUE(g.hasChanged());
    EXPECT_EQ(g.lutLength(), 32);
    EXPECT_FALSE(g.hasChanged());
    g.addStop(1, packRGBA({0, 0, 0, 0}));
    EXPECT_EQ(g.lutLength(), 255);
    EXPECT_FALSE(g.isOpaque());
    g.reset();
    EXPECT_EQ(g.length(), 0);
    EXPECT_TRUE(g.isOpaque());
    EXPECT_TRUE(g.hasChanged());
}

TEST(CanvasGradient, ColorStopsAreConvertedToBytes) {
    CanvasGradient g;
    g.addColorStop(0, Color::fromFloats(1.0f, 0.5f, 0.0f, 1.0f));
    g.addColorStop(1, RGBA{255, 128, 0, 255});
    // 0.5 becomes 127.5 and rounds up to 128, so both stops are equal and the table is one colour
    // at the minimum length.
    EXPECT_EQ(tableOf(g.gradient), std::vector<std::uint32_t>(32, packRGBA({255, 128, 0, 255})));
}

} // namespace
} // namespace varno
