/*
 * Checks the mipmap filters, the level layout, the regeneration by areas and the sampling. The
 * fast filters are compared with slow versions written out pixel by pixel, on random pictures from
 * fixed seeds. Regeneration by areas is compared with a second mipmap rebuilt whole from the same
 * level 0, so an area that is passed on too small to the next level shows up as a difference.
 * Sampling is checked at positions whose value can be worked out by hand, including NaN,
 * infinities and levels out of range.
 */
#include "graphics/mipmap.h"

#include "graphics/mipmap_generators.h"
#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace varno;

template <class Color>
void fillRandomly(ImageRef<Color> image, std::mt19937& random, box2i area) {
    // The standard does not define this distribution for byte types, so an int is drawn and its
    // low eight bits are kept. The braces below evaluate the four calls from left to right, which
    // fixes the order of the channels for a given seed.
    std::uniform_int_distribution<int> value(0, 65535);
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x) {
            if constexpr (std::is_same_v<Color, RGBA>) {
                const auto byte = [&] { return static_cast<std::uint8_t>(value(random) & 255); };
                image.at(x, y) = {byte(), byte(), byte(), byte()};
            } else {
                image.at(x, y).l = static_cast<std::uint16_t>(value(random));
            }
        }
}

// Compares the bytes of the visible pixels row by row. Pictures with a different pitch or border
// can therefore be equal, but a different size makes them unequal.
template <class Color>
bool samePixels(ImageRef<Color> a, ImageRef<Color> b) {
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        if (!std::equal(reinterpret_cast<const std::uint8_t*>(a.scanline(y)),
                        reinterpret_cast<const std::uint8_t*>(a.scanline(y) + a.width),
                        reinterpret_cast<const std::uint8_t*>(b.scanline(y))))
            return false;
    return true;
}

int channel(const RGBA& p, int c) {
    const std::uint8_t values[4] = {p.r, p.g, p.b, p.a};
    return values[c];
}

// The index is ignored, so that the same loops serve both pixel types, with `channelsOf` limiting
// them to a single round here.
int channel(const L16& p, int) {
    return p.l;
}

template <class Color>
constexpr int channelsOf = std::is_same_v<Color, RGBA> ? 4 : 1;

// The filters written out from their definitions, one pixel and one channel at a time.

template <class Color>
int boxByDefinition(ImageRef<Color> source, int x, int y, int c) {
    // Adding 2 before the shift rounds halves up: a sum of 2 gives (2 + 2) >> 2 = 1, a sum of 1
    // gives 0. With an odd source size the last column or row belongs to no block and is never
    // read.
    return (channel(source.at(2 * x, 2 * y), c) + channel(source.at(2 * x + 1, 2 * y), c) +
            channel(source.at(2 * x, 2 * y + 1), c) + channel(source.at(2 * x + 1, 2 * y + 1), c) +
            2) >>
           2;
}

// The weights add up to 8 along each axis and 64 in all, hence the shift by 6 with 32 for
// rounding. Positions outside are clamped, which repeats the edge: for x = 0 the columns are -1,
// 0, 1, 2, so column 0 counts with 1 + 3. Unlike the box, this filter does read an odd last
// column: at width 9, x = 3 covers columns 5 to 8.
template <class Color>
int cubicByDefinition(ImageRef<Color> source, int x, int y, int c) {
    const int weights[4] = {1, 3, 3, 1};
    int sum = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int sx = std::clamp(2 * x - 1 + i, 0, source.width - 1);
            const int sy = std::clamp(2 * y - 1 + j, 0, source.height - 1);
            sum += weights[i] * weights[j] * channel(source.at(sx, sy), c);
        }
    return (sum + 32) >> 6;
}

/// In double precision: it may differ from the single-precision filter by one where the exact
/// value lies next to a half.
int alphaCoverageByDefinition(ImageRef<RGBA> source, int x, int y, int c) {
    // Colour is squared and weighted by alpha, and alpha itself is a plain mean. No square root
    // and no division by alpha follow, so the result is premultiplied.
    double sum = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const RGBA p = source.at(2 * x + i, 2 * y + j);
            const double a = p.a / 255.0;
            const double v = channel(p, c) / 255.0;
            sum += c == 3 ? a : a * v * v;
        }
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
    return static_cast<int>(255 * sum / 4 + 0.5);
}

// A random source level and a destination of half its size, rounded down. The source must be at
// least 2 in both directions for the destination to have any pixels.
template <class Color>
struct LevelPair {
    OwnedImage<Color> source, destination;

    LevelPair(int sourceWidth, int sourceHeight, std::mt19937& random) {
        source.setSize(sourceWidth, sourceHeight);
        destination.setSize(sourceWidth / 2, sourceHeight / 2);
        fillRandomly(source.imageRef(), random, source.imageRef().bounds());
    }

    box2i whole() const { return destination.imageRef().bounds(); }
};

TEST(MipmapGenerators, IntegerFiltersMatchTheirDefinitionsAtEverySize) {
    std::mt19937 random(1);
    // Widths around the vector loops' steps of four, and their edge columns.
    for (int width : {2, 3, 4, 9, 10, 17, 18, 19, 20, 21, 22, 23, 40, 41}) {
        // The odd height leaves row 6 outside the box filter but inside the cubic one, whose last
        // row covers rows 3 to 6.
        LevelPair<RGBA> rgba(width, 7, random);
        LevelPair<L16> depth(width, 7, random);
        // Runs one filter over the whole destination and compares it channel by channel with its
        // definition. A pair can be used again for the next filter, since the source is only read
        // and the destination is overwritten in full.
        const auto check = [&](auto& pair, auto generate, auto definition, const char* name) {
            generate(pair.source.imageRef(), pair.destination.imageRef(), pair.whole());
            using Color = std::remove_reference_t<decltype(*pair.source.pixels())>;
            for (int y = 0; y < pair.destination.height(); ++y)
                for (int x = 0; x < pair.destination.width(); ++x)
                    for (int c = 0; c < channelsOf<Color>; ++c)
                        ASSERT_EQ(channel(pair.destination.imageRef().at(x, y), c),
                                  definition(pair.source.imageRef(), x, y, c))
                            << name << " width " << width << " at " << x << ", " << y;
        };
        check(rgba, generateLevelBoxRGBA, boxByDefinition<RGBA>, "box RGBA");
        check(rgba, generateLevelCubicRGBA, cubicByDefinition<RGBA>, "cubic RGBA");
        check(depth, generateLevelBoxL16, boxByDefinition<L16>, "box L16");
        check(depth, generateLevelCubicL16, cubicByDefinition<L16>, "cubic L16");
    }
}

TEST(MipmapGenerators, AlphaCoverageBoxWeightsColourByAlphaSquaredAndPremultiplied) {
    // Two opaque white pixels out of four give 255 x 2 / 4 = 127.5, rounded to 128; one gives
    // 63.75, rounded to 64. Colour equals alpha in both, as premultiplied white must.
    const struct {
        RGBA block[4];
        RGBA expected;
    } cases[] = {
        {{{255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}},
         {255, 64, 0, 255}}, // 255 (128 / 255)^2 = 64.25
        {{{255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         {128, 128, 128, 128}},
        {{{255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {64, 64, 64, 64}},
        {{{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}},
         {0, 0, 0, 0}}, // colour without emissive counts for nothing
    };
    for (const auto& c : cases) {
        OwnedImage<RGBA> source;
        OwnedImage<RGBA> destination;
        source.setSize(2, 2);
        destination.setSize(1, 1);
        for (int i = 0; i < 4; ++i)
            source.imageRef().at(i % 2, i / 2) = c.block[i];
        generateLevelBoxAlphaCovIntoPremulRGBA(source.imageRef(), destination.imageRef(),
                                               {0, 0, 1, 1});
        EXPECT_EQ(destination.imageRef().at(0, 0), c.expected);
    }
}

TEST(MipmapGenerators, AlphaCoverageBoxGivesTheSameFourAtATimeAsOneByOne) {
    std::mt19937 random(2);
    for (int width : {2, 9, 16, 23, 64}) {
        LevelPair<RGBA> wide(width, 6, random);
        generateLevelBoxAlphaCovIntoPremulRGBA(wide.source.imageRef(), wide.destination.imageRef(),
                                               wide.whole());
        OwnedImage<RGBA> narrow;
        narrow.setSize(width / 2, 3);
        // Rectangles one column wide leave no room for a step of four pixels. Both ways must agree
        // to the byte, because the areas given to a regeneration decide how a row is split up.
        for (int x = 0; x < width / 2; ++x)
            generateLevelBoxAlphaCovIntoPremulRGBA(wide.source.imageRef(), narrow.imageRef(),
                                                   {x, 0, x + 1, 3});
        EXPECT_TRUE(samePixels(wide.destination.imageRef(), narrow.imageRef())) << width;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width / 2; ++x)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(channel(narrow.imageRef().at(x, y), c),
                                alphaCoverageByDefinition(wide.source.imageRef(), x, y, c), 1);
    }
}

TEST(MipmapGenerators, RectanglesLeaveThePixelsOutsideThemAlone) {
    std::mt19937 random(3);
    LevelPair<RGBA> pair(40, 40, random);
    const ImageRef<RGBA> out = pair.destination.imageRef();
    test::fillImage(out, RGBA{1, 2, 3, 4});
    const box2i rect{3, 5, 14, 6}; // a single row, the vector loop stopping short of x = 14
    generateLevelCubicRGBA(pair.source.imageRef(), out, rect);
    // Row 5 between columns 3 and 13 is the one stretch allowed to change. A vector step storing
    // four pixels too far would overwrite the pattern from column 14 on.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            if (!rect.contains(x, y)) {
                ASSERT_EQ(out.at(x, y), (RGBA{1, 2, 3, 4})) << x << ", " << y;
            }
}

TEST(Mipmap, SizeLaysOutHalvingLevelsUpToTheMaximum) {
    Mipmap<RGBA> diffuse;
    diffuse.size(5, 626, 487);
    // Each size is half the one before, rounded down: 487 gives 243, then 121. A maximum level of
    // 5 means six levels, since level 0 counts too.
    const int expected[][2] = {{626, 487}, {313, 243}, {156, 121}, {78, 60}, {39, 30}, {19, 15}};
    ASSERT_EQ(diffuse.numLevels(), 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(diffuse.level(k).width(), expected[k][0]);
        EXPECT_EQ(diffuse.level(k).height(), expected[k][1]);
        EXPECT_EQ(diffuse.level(k).pitch(), expected[k][0] * 4);
    }

    Mipmap<RGBA> skybox;
    skybox.size(12, 1066, 600);
    // The picture runs out before the maximum of 12 does: level 9 is 2 x 1, and the next one would
    // have height 0.
    ASSERT_EQ(skybox.numLevels(), 10);
    EXPECT_EQ(skybox.level(9).width(), 2);
    EXPECT_EQ(skybox.level(9).height(), 1);

    Mipmap<L16> none;
    none.size(4, 0, 100);
    EXPECT_EQ(none.numLevels(), 0);
}

TEST(Mipmap, ShrinkingToFewerLevelsDropsTheRest) {
    Mipmap<L16> depth;
    depth.size(4, 626, 487);
    ASSERT_EQ(depth.numLevels(), 5);
    // 100 x 3 halves to 50 x 1 and then to a height of 0, so two levels remain and the three left
    // from the larger size must go.
    depth.size(4, 100, 3);
    ASSERT_EQ(depth.numLevels(), 2);
    EXPECT_EQ(depth.level(1).width(), 50);
    EXPECT_EQ(depth.level(1).height(), 1);
    depth.size(4, 64, 64); // and grows again
    EXPECT_EQ(depth.numLevels(), 5);
}

TEST(Mipmap, ImpactOnNextLevelFollowsTheFilter) {
    using Q = MipmapQuality;
    // The expected areas follow from what a pixel of the next level reads. With the box, pixel 10
    // belongs to 5 alone. With the cubic filter, x reads 2x - 1 to 2x + 2, so pixel 10 is read by
    // both 4 and 5, giving 4 to 6 with the far edge exclusive. Results are also cut to the next
    // level's size: in a width of 7, the area 5 to 7 would reach 4 but ends at 3.
    const struct {
        Q quality;
        box2i rect;
        int width, height;
        box2i expected;
    } cases[] = {
        {Q::box, {10, 10, 11, 11}, 100, 100, {5, 5, 6, 6}},
        {Q::boxAlphaCovIntoPremul, {10, 10, 11, 11}, 100, 100, {5, 5, 6, 6}},
        {Q::cubic, {10, 10, 11, 11}, 100, 100, {4, 4, 6, 6}},
        {Q::box, {5, 5, 7, 7}, 7, 7, {2, 2, 3, 3}},   // the odd column has no next level
        {Q::cubic, {5, 0, 7, 7}, 7, 7, {2, 0, 3, 3}}, // likewise, and (0 - 1) / 2 is 0
        {Q::cubic, {0, 0, 1, 1}, 9, 9, {0, 0, 1, 1}},
        {Q::box, {-3, -3, 1, 1}, 8, 8, {0, 0, 1, 1}},
        {Q::box, {4, 4, 4, 9}, 20, 20, {2, 2, 2, 5}}, // empty: passed through
        {Q::box, {0, 0, 1, 3}, 1, 5, {0, 0, 0, 2}},   // no next level at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(impactOnNextLevel(c.quality, c.rect, c.width, c.height), c.expected)
            << c.rect.x1 << " " << c.rect.y1 << " " << c.rect.x2 << " " << c.rect.y2;
}

/// Two mipmaps of one picture: `partial` is kept up to date by rectangles, `reference` is
/// regenerated whole after every change.
template <class Color>
struct RegenerationFixture {
    Mipmap<Color> partial, reference;
    MipmapQuality quality;
    std::mt19937 random{4};

    // Only `partial` gets pixels here. `reference` is filled by `change`, which must therefore run
    // before the levels are compared.
    RegenerationFixture(int maxLevel, int width, int height, MipmapQuality q) : quality(q) {
        for (Mipmap<Color>* m : {&partial, &reference}) {
            m->size(maxLevel, width, height);
            // Done after `size`, which creates the level that is laid out again here.
            if constexpr (std::is_same_v<Color, L16>)
                m->levels[0]->setSize(width, height, 1, 2); // as the GUI lays its depth map out
        }
        fillRandomly(level0(partial), random, level0(partial).bounds());
        regenerateWhole(partial);
    }

    static ImageRef<Color> level0(Mipmap<Color>& m) { return m.levels[0]->imageRef(); }

    void regenerateWhole(Mipmap<Color>& m) {
        box2i whole = level0(m).bounds();
        m.generateMipmaps(quality, std::span(&whole, 1));
    }

    // Takes the areas by value, so the shared constant sets stay as they are whatever the
    // regeneration does with its span. Changes add up from call to call: a level left stale by one
    // set can still show after the next.
    void change(std::vector<box2i> areas) {
        for (const box2i& area : areas)
            fillRandomly(level0(partial), random, area);
        partial.generateMipmaps(quality, areas);

        // Copies level 0 by rows and visible width, since the two may differ in what lies between
        // rows. It has to come before the whole regeneration, which builds `reference` from these
        // pixels.
        for (int y = 0; y < level0(partial).height; ++y)
            std::copy_n(level0(partial).scanline(y), level0(partial).width,
                        level0(reference).scanline(y));
        regenerateWhole(reference);
    }

    void expectSameLevels(const char* what) {
        for (int k = 0; k < partial.numLevels(); ++k)
            EXPECT_TRUE(samePixels(partial.levels[k]->imageRef(), reference.levels[k]->imageRef()))
                << what << ": level " << k;
    }
};

// The sets are made for 131 x 97, which halves to 65 x 48. A two by two filter never reads column
// 130 or row 96, so the area {0, 96, 131, 97} must pass without touching level 1.
const std::vector<std::vector<box2i>> changeSets = {
    {{40, 30, 41, 31}},
    {{0, 0, 7, 5}},
    {{120, 90, 131, 97}},               // the bottom right corner of an odd size
    {{13, 60, 101, 61}, {2, 2, 3, 90}}, // a row and a column
    {{50, 50, 60, 60}, {55, 55, 70, 65}, {0, 96, 131, 97}},
    {{0, 0, 131, 97}},
};

TEST(Mipmap, AreaFormMatchesAWholeRegenerationOfTheDiffuseMap) {
    RegenerationFixture<RGBA> f(5, 131, 97, MipmapQuality::boxAlphaCovIntoPremul);
    for (const auto& areas : changeSets) {
        f.change(areas);
        f.expectSameLevels("diffuse");
    }
}

TEST(Mipmap, AreaFormMatchesAWholeRegenerationOfTheDepthMap) {
    RegenerationFixture<L16> f(4, 131, 97, MipmapQuality::box);
    for (const auto& areas : changeSets) {
        f.change(areas);
        f.expectSameLevels("depth");
    }
}

TEST(Mipmap, WholeImageFormRunsTheBoxSchedule) {
    std::mt19937 random(5);
    Mipmap<RGBA> skybox;
    // The sizes are 45 x 38, 22 x 19, 11 x 9, 5 x 4, 2 x 2 and 1 x 1: six levels, although the
    // maximum would allow more.
    skybox.size(12, 45, 38);
    fillRandomly(skybox.level(0).imageRef(), random, skybox.level(0).imageRef().bounds());
    skybox.generateMipmaps(MipmapQuality::box);
    ASSERT_EQ(skybox.numLevels(), 6);
    for (int k = 1; k < skybox.numLevels(); ++k) {
        const ImageRef<RGBA> previous = skybox.level(k - 1).imageRef();
        const ImageRef<RGBA> level = skybox.level(k).imageRef();
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Levels 1 and 2 come from the box filter, later ones from the cubic. Each is
                    // computed from the stored level before it, rounding included, so a mistake is
                    // reported at the level where it arises.
                    const int expected = k <= 2 ? boxByDefinition(previous, x, y, c)
                                                : cubicByDefinition(previous, x, y, c);
                    ASSERT_EQ(channel(level.at(x, y), c), expected) << k << ": " << x << ", " << y;
                }
    }
}

TEST(Mipmap, WithOneLevelNothingIsRegenerated) {
    Mipmap<RGBA> material;
    // A maximum level of 0 leaves the picture without a smaller level. Neither form of the call
    // may then change the pixels or the area passed in.
    material.size(0, 8, 8);
    material.level(0).imageRef().at(3, 3) = {9, 9, 9, 9};
    box2i area{0, 0, 8, 8};
    material.generateMipmaps(MipmapQuality::cubic, std::span(&area, 1));
    material.generateMipmaps(MipmapQuality::box);
    EXPECT_EQ(area, (box2i{0, 0, 8, 8}));
    EXPECT_EQ(material.level(0).imageRef().at(3, 3), (RGBA{9, 9, 9, 9}));
}

TEST(Mipmap, RegeneratingAFrameAllocatesNothing) {
    RegenerationFixture<RGBA> f(5, 131, 97, MipmapQuality::boxAlphaCovIntoPremul);
    std::vector<box2i> areas = {{10, 10, 98, 98}, {0, 0, 131, 97}};
    // Starts counting after the fixture and the list of areas have done their own allocations. The
    // mipmap has by then been regenerated once as a whole.
    const test::AllocationCounter counter;
    f.partial.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, areas);
    EXPECT_EQ(counter.calls(), 0u);
}

/// A 4 x 3 picture with distinct channels, and its mipmap of two levels.
struct SamplingFixture {
    Mipmap<RGBA> map;

    SamplingFixture() {
        map.size(3, 4, 3);
        const ImageRef<RGBA> level0 = map.level(0).imageRef();
        // Red, green and alpha grow linearly with the position, so an interpolated value can be
        // read off the coordinates: halfway between x = 1 and x = 2, red is 15. Blue is constant.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                level0.at(x, y) = {static_cast<std::uint8_t>(10 * x),
                                   static_cast<std::uint8_t>(100 + 20 * y), 200,
                                   static_cast<std::uint8_t>(x + y)};
        map.generateMipmaps(MipmapQuality::box);
    }

    // Compares for exact equality: on a pixel centre the interpolation must return the stored byte
    // without any rounding error.
    static void expectPixel(Float4 sample, RGBA expected) {
        EXPECT_EQ(sample[0], expected.r);
        EXPECT_EQ(sample[1], expected.g);
        EXPECT_EQ(sample[2], expected.b);
        EXPECT_EQ(sample[3], expected.a);
    }
};

TEST(Mipmap, LinearSampleHitsPixelCentresAndClampsToTheEdges) {
    SamplingFixture f;
    const ImageRef<RGBA> level0 = f.map.level(0).imageRef();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Centres lie at half coordinates, so (2.5, 1.5) is pixel (2, 1). Positions outside,
    // infinities included, go to the nearest edge, and a NaN counts as the low edge on its own
    // axis without spoiling the other.
    const struct {
        float x, y;
        int px, py;
    } cases[] = {
        {0.5f, 0.5f, 0, 0}, {2.5f, 1.5f, 2, 1}, {-100, -3, 0, 0},  {1e9f, 1e9f, 3, 2},
        {nan, 1.5f, 0, 1},  {1.5f, nan, 1, 0},  {inf, -inf, 3, 0}, {-1e30f, 2.5f, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SamplingFixture::expectPixel(f.map.linearSample(0, c.x, c.y), level0.at(c.px, c.py));
    }
}

TEST(Mipmap, LinearSampleInterpolatesAndClampsTheLevel) {
    SamplingFixture f;
    // Halfway between pixels (1, 0) and (2, 0), a quarter of the way down to row 1.
    const Float4 between = f.map.linearSample(0, 2.0f, 0.75f);
    EXPECT_FLOAT_EQ(between[0], 15);
    EXPECT_FLOAT_EQ(between[1], 105);
    EXPECT_FLOAT_EQ(between[3], 1.5f + 0.25f);

    // Level 1 is 2 x 1; its pixel (1, 0) covers level-0 pixels 2 and 3 of rows 0 and 1.
    const RGBA coarse = f.map.level(1).imageRef().at(1, 0);
    // Positions are given in level-0 pixels whatever the level: (3, 1) halves to (1.5, 0.5), the
    // centre of pixel (1, 0) on level 1. Level 7 is clamped to the last level and -2 to the first.
    SamplingFixture::expectPixel(f.map.linearSample(1, 3.0f, 1.0f), coarse);
    SamplingFixture::expectPixel(f.map.linearSample(7, 3.0f, 1.0f), coarse);
    SamplingFixture::expectPixel(f.map.linearSample(-2, 0.5f, 0.5f),
                                 f.map.level(0).imageRef().at(0, 0));
}

TEST(Mipmap, CubicSampleKeepsConstantsAndOvershootsAtPeaks) {
    Mipmap<RGBA> flat;
    flat.size(0, 6, 6);
    test::fillImage(flat.level(0).imageRef(), RGBA{77, 0, 255, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The weights must add up to exactly one at each position, also beyond the edges and for NaN,
    // or the equality checks on a constant picture would fail.
    for (const float x : {-50.0f, 0.3f, 2.77f, 5.9f, 1e20f, nan}) {
        const Float4 s = flat.cubicSample(0, x, 3.1f);
        EXPECT_EQ(s[0], 77);
        EXPECT_EQ(s[2], 255);
        EXPECT_EQ(s[3], 1);
    }

    // Columns 0, 255, 255, 0: halfway between the two bright ones Catmull-Rom gives
    // 255 + 0.5 (127.5) + 0.25 (-127.5) = 286.875, above the byte range.
    Mipmap<RGBA> peak;
    // With a height of 1, all four rows of the filter fall on row 0. At the midpoint the column
    // weights are -1/16, 9/16, 9/16 and -1/16, so 255 x 18 / 16 gives the same 286.875.
    peak.size(0, 4, 1);
    const std::uint8_t columns[4] = {0, 255, 255, 0};
    for (int x = 0; x < 4; ++x)
        peak.level(0).imageRef().at(x, 0) = {columns[x], 0, 0, 0};
    EXPECT_FLOAT_EQ(peak.cubicSample(0, 2.0f, 0.5f)[0], 286.875f);
}

TEST(Mipmap, SixteenBitInstancesSampleInTheirOwnUnits) {
    Mipmap<L16> depth;
    depth.size(4, 2, 2);
    const ImageRef<L16> d = depth.level(0).imageRef();
    d.at(0, 0).l = 0;
    d.at(1, 0).l = 65535;
    d.at(0, 1).l = 0;
    d.at(1, 1).l = 65535;
    // Halfway between 0 and 65535. The result is not scaled to bytes or to the range 0 to 1.
    EXPECT_FLOAT_EQ(depth.linearSample(0, 1.0f, 0.5f), 32767.5f);
    EXPECT_FLOAT_EQ(depth.linearSample(0, 7.0f, 0.5f), 65535.0f);

    Mipmap<RGBA16> knob;
    knob.size(0, 2, 1);
    knob.level(0).imageRef().at(0, 0) = {0, 1000, 65535, 65535};
    knob.level(0).imageRef().at(1, 0) = {65535, 3000, 65535, 0};
    const Float4 linear = knob.linearSample(0, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(linear[1], 2000);
    // Repeating the edges makes the four red columns 0, 0, 65535, 65535, so the midpoint is 65535
    // x (9 - 1) / 16 = 32767.5, inside the range checked below.
    const Float4 cubic = knob.cubicSample(0, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(cubic[2], 65535);
    EXPECT_GE(cubic[0], 0);
    EXPECT_LE(cubic[0], 65535);
}

} // namespace
