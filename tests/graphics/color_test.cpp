/*
 * Checks colour conversion between HSL, floats and 8-bit and 16-bit channels. Expected values are
 * worked out by hand and chosen so that truncating, wrapping or skipping a clamp would give a
 * different number. The last test covers the conversions that must end the process instead of
 * returning.
 */
#include "graphics/color.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace varno;

// The colorspace is checked before the floats are read. A failed ASSERT leaves only this helper,
// so the calling test goes on with its next case.
void expectFloats(Color c, float r, float g, float b, float a) {
    ASSERT_EQ(c.colorspace, Colorspace::rgbaf32);
    EXPECT_NEAR(c.floats[0], r, 1e-6f);
    EXPECT_NEAR(c.floats[1], g, 1e-6f);
    EXPECT_NEAR(c.floats[2], b, 1e-6f);
    EXPECT_NEAR(c.floats[3], a, 1e-6f);
}

TEST(Color, HueToRgbFollowsCss) {
    // Between the corners a channel moves linearly over 60 degrees: hue 15 gives green 15 / 60 =
    // 0.25, and 330 gives blue 30 / 60 = 0.5, as does -30. Without rounding, 359.6 would leave
    // blue near 0.0067, far outside the tolerance.
    const struct {
        float hue;
        float r, g, b;
    } cases[] = {
        {0, 1, 0, 0},        {120, 0, 1, 0},    {240, 0, 0, 1},    {15, 1, 0.25f, 0},
        {-30, 1, 0, 0.5f},   {330, 1, 0, 0.5f}, {359.6f, 1, 0, 0}, // rounded to 360, which is 0
        {720 + 60, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hue);
        const Color hsl = Color::fromHSLA(c.hue, 1, 0.5f, 0.75f);
        expectFloats(toColorSpace(hsl, Colorspace::rgbaf32), c.r, c.g, c.b, 0.75f);
    }
    // Lightness and saturation: grey at saturation 0, pastel towards white.
    expectFloats(toColorSpace(Color::fromHSLA(200, 0, 0.3f, 1), Colorspace::rgbaf32), 0.3f, 0.3f,
                 0.3f, 1);
    // At lightness 0.75 and full saturation the channels span 1 - |2 x 0.75 - 1| = 0.5, centred on
    // 0.75, so they run from 0.5 to 1.
    expectFloats(toColorSpace(Color::fromHSLA(0, 1, 0.75f, 1), Colorspace::rgbaf32), 1, 0.5f, 0.5f,
                 1);
}

TEST(Color, ConversionsRoundToNearestThroughFloats) {
    // 0.5 x 255 is 127.5, which must go up to 128; cutting the fraction would give 127.
    const Color orange = toColorSpace(Color::fromFloats(1.0f, 0.5f, 0.0f, 1.0f), Colorspace::rgba8);
    ASSERT_EQ(orange.colorspace, Colorspace::rgba8);
    EXPECT_EQ(orange.rgba8, (RGBA{255, 128, 0, 255}));

    // 32768 / 65535 x 255 is just above 127.5, so this also tells rounding from truncation.
    const Color deep = toColorSpace(Color::fromRGBA16({65535, 0, 32768, 65535}), Colorspace::rgba8);
    EXPECT_EQ(deep.rgba8, (RGBA{255, 0, 128, 255}));

    const Color wide = toColorSpace(Color::fromRGBA8({255, 0, 128, 1}), Colorspace::rgba16);
    ASSERT_EQ(wide.colorspace, Colorspace::rgba16);
    EXPECT_EQ(wide.rgba16.r, 65535);
    EXPECT_EQ(wide.rgba16.b, 32896); // 128 / 255 x 65535 = 32896.0
    // 65535 / 255 is exactly 257, so the smallest 8-bit step lands on 257.
    EXPECT_EQ(wide.rgba16.a, 257);

    const Color red = toColorSpace(Color::fromHSLA(0, 1, 0.5f, 1), Colorspace::rgba8);
    EXPECT_EQ(red.rgba8, (RGBA{255, 0, 0, 255}));
}

TEST(Color, SameRepresentationIsACopy) {
    const Color c = Color::fromRGBA8({1, 2, 3, 4});
    EXPECT_EQ(toColorSpace(c, Colorspace::rgba8).rgba8, (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(convertToIntermediate(c, Colorspace::rgba8).rgba8, (RGBA{1, 2, 3, 4}));
    // With no change of representation nothing is clamped: -3 and 7 come back as they went in.
    const Color f = Color::fromFloats(-3, 0.1f, 7, 0);
    EXPECT_EQ(toColorSpace(f, Colorspace::rgbaf32).floats, f.floats);
}

TEST(Color, FloatsOutOfRangeAreHeldInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Color bytes = toColorSpace(Color::fromFloats(1.5f, -2, nan, 1e30f), Colorspace::rgba8);
    // Too large gives 255, while negative and NaN both give 0.
    EXPECT_EQ(bytes.rgba8, (RGBA{255, 0, 0, 255}));
    // Beyond 1 the 16-bit value stays at 65535 instead of wrapping to a small one.
    const Color words = toColorSpace(Color::fromFloats(1.0001f, -1, nan, 2), Colorspace::rgba16);
    // 1.0001 x 65535 rounds to 65542, which would be 6 if cut to 16 bits.
    EXPECT_EQ(words.rgba16.r, 65535);
    EXPECT_EQ(words.rgba16.g, 0);
    EXPECT_EQ(words.rgba16.b, 0);
    EXPECT_EQ(words.rgba16.a, 65535);
    // A NaN hue is taken as hue 0, hence pure red.
    expectFloats(toColorSpace(Color::fromHSLA(nan, 1, 0.5f, 1), Colorspace::rgbaf32), 1, 0, 0, 1);
    // Floats of this size lie much further apart than 360, so no particular hue is expected, only
    // channels within 0 to 1; a NaN would fail the check as well.
    const Color far = toColorSpace(Color::fromHSLA(-1e30f, 1, 0.5f, 1), Colorspace::rgbaf32);
    for (const float v : far.floats)
        EXPECT_TRUE(v >= 0 && v <= 1) << v;
}

TEST(ColorDeathTest, NothingConvertsIntoHsl) {
    // The empty pattern accepts whatever message is printed; what counts is that the process dies.
    // The second line shows that convertToIntermediate refuses floats to rgba8, a step that
    // toColorSpace does take.
    EXPECT_DEATH(toColorSpace(Color::fromRGBA8({}), Colorspace::hsla), "");
    EXPECT_DEATH(convertToIntermediate(Color::fromFloats(0, 0, 0, 0), Colorspace::rgba8), "");
}

} // namespace
