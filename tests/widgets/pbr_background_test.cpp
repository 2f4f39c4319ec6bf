/*
 * Checks that a background made of encoded maps reaches the diffuse, material and depth maps of a
 * GUI at each size it is drawn at. Most tests build raw pixels, encode them, construct a GUI from
 * the result and read pixels back after drawing a frame. Four quadrants of distinct values make a
 * swapped, shifted or flipped map visible. The last test works directly on the resampling class,
 * without a GUI.
 */
#include "widgets/pbr_background_gui.h"

#include "background_gui.h"
#include "background_maps.h"
#include "graphics/image_loaders.h"
#include "support/allocation_counter.h"
#include "widgets/resampled_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

using varno::RGBA;

constexpr int authored = 32; // the maps' side: twice the default of 16

// One quadrant's expected values, with the depth given twice: as the 10-bit sample that goes into
// the map and as the 16-bit value that must come out. The table uses just the two ends of the
// range, 0 to 0 and 1023 to 65535, where widening leaves no doubt about rounding.
struct Quadrant {
    RGBA diffuse; // alpha: emissive
    RGBA material;
    std::uint16_t depth10;
    std::uint16_t depth16;
};

// Top left, top right, bottom left, bottom right.
constexpr Quadrant quadrants[4] = {
    {{200, 30, 30, 0}, {10, 20, 30, 255}, 1023, 65535},
    {{30, 200, 30, 60}, {200, 0, 100, 255}, 0, 0},
    {{30, 30, 200, 120}, {50, 250, 5, 255}, 0, 0},
    {{220, 220, 220, 250}, {128, 128, 128, 255}, 1023, 65535},
};

// The right half adds 1 and the lower half adds 2, matching the order of the table. As the side is
// a parameter, the same table serves each size: (31, 0) of 32 and (13, 2) of 16 both give 1.
int quadrantOf(int x, int y, int side) {
    return (x < side / 2 ? 0 : 1) + (y < side / 2 ? 0 : 2);
}

BackgroundPixels quadrantMaps(bool withEmissive) {
    BackgroundPixels p;
    p.width = p.height = authored;
    for (int y = 0; y < authored; ++y)
        for (int x = 0; x < authored; ++x) {
            const Quadrant& q = quadrants[quadrantOf(x, y, authored)];
            p.rgb.insert(p.rgb.end(), {q.diffuse.r, q.diffuse.g, q.diffuse.b});
            // Without emissive the list stays empty instead of being filled with zeros, so the
            // encoder is given no such map at all.
            if (withEmissive)
                p.emissive.push_back(q.diffuse.a);
            p.material.insert(p.material.end(),
                              {q.material.r, q.material.g, q.material.b, q.material.a});
            p.depth.push_back(q.depth10);
        }
    return p;
}

// The channels are promoted to int before the subtraction, so a negative difference does not wrap.
bool near(RGBA a, RGBA b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult mapsShowQuadrants(const BackgroundGUI& gui, int x, int y,
                                             int tolerance) {
    // The GUI's current width serves as the side for both axes, so this holds for square GUIs
    // only.
    const Quadrant& q = quadrants[quadrantOf(x, y, gui.width)];
    const RGBA d = gui.diffuseAt(x, y);
    const RGBA m = gui.materialAt(x, y);
    const int z = gui.depthAt(x, y);
    // The tolerance counts 8-bit steps. A step of 8 bits is 65535 / 255 = 257 steps of 16 bits, so
    // a tolerance of 1 allows the depth to be off by 257, and 0 demands equality.
    if (near(d, q.diffuse, tolerance) && near(m, q.material, tolerance) &&
        std::abs(z - int(q.depth16)) <= tolerance * 257)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << "): diffuse " << int(d.r) << " " << int(d.g) << " "
           << int(d.b) << " " << int(d.a) << ", material " << int(m.r) << " " << int(m.g) << " "
           << int(m.b) << " " << int(m.a) << ", depth " << z;
}

TEST(PBRBackground, AtTheAuthoredSizeEveryMapIsCopiedUnchanged) {
    const EncodedBackground maps = encodeBackground(quadrantMaps(true));
    // The scales 1 and 2 of a 16 x 16 base offer the sizes 16 and 32, the second being the maps'
    // own.
    BackgroundGUI gui(scaleList(16, 16, {1, 2}), maps);
    EXPECT_EQ(gui.diffuseResized().width, 0) << "nothing is resampled before the first frame";

    gui.drawAt(authored, authored);
    ASSERT_EQ(gui.width, authored);
    for (int y = 0; y < authored; ++y)
        for (int x = 0; x < authored; ++x)
            ASSERT_TRUE(mapsShowQuadrants(gui, x, y, 0));
}

TEST(PBRBackground, EachNewSizeResamplesTheThreeMapsToIt) {
    const EncodedBackground maps = encodeBackground(quadrantMaps(true));
    BackgroundGUI gui(scaleList(16, 16, {1, 2}), maps);

    // The default size, half the authored one: the first frame resamples.
    gui.drawAt(16, 16);
    ASSERT_EQ(gui.width, 16);
    EXPECT_EQ(gui.diffuseResized().width, 16);
    EXPECT_EQ(gui.materialResized().height, 16);
    EXPECT_EQ(gui.depthResized().width, 16);
    // Away from the quadrants' edges the kernels see one value.
    for (const auto& [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}, {0, 0}, {15, 15}})
        EXPECT_TRUE(mapsShowQuadrants(gui, x, y, 1));

    // Going back up has to start from the authored maps. Pixel (16, 16) is the first one of the
    // bottom right quadrant, where an enlargement of the 16 x 16 result would mix in its
    // neighbours; the tolerance of 0 rules that out.
    gui.drawAt(authored, authored);
    EXPECT_EQ(gui.diffuseResized().width, authored);
    EXPECT_TRUE(mapsShowQuadrants(gui, 31, 0, 0));
    EXPECT_TRUE(mapsShowQuadrants(gui, 16, 16, 0));
}

TEST(PBRBackground, WithoutEmissiveNothingGlows) {
    const EncodedBackground maps = encodeBackground(quadrantMaps(false));
    BackgroundGUI gui(scaleList(16, 16, {1, 2}), maps);
    gui.drawAt(authored, authored);
    // The table asks for an alpha of up to 250, so zeros everywhere show that the missing map
    // counts as no glow. The check of the red channel below proves that the diffuse map was drawn
    // all the same.
    for (const RGBA& pixel : gui.diffuse)
        ASSERT_EQ(pixel.a, 0);
    EXPECT_EQ(gui.diffuseAt(0, 0).r, 200);
}

TEST(PBRBackground, DecodesItsPicturesOnThePool) {
    // Large enough that any one decoded map outweighs all else that construction allocates.
    constexpr int side = 512;
    BackgroundPixels pixels =
        BackgroundPixels::uniform(side, side, {90, 90, 90, 10}, {100, 0, 0, 255}, 700);
    pixels.skyboxWidth = 64;
    pixels.skyboxHeight = 32;
    pixels.skyboxRgb.assign(64 * 32 * 3, 180);
    const EncodedBackground maps = encodeBackground(pixels);

    // Counting starts after the encoding, so only the construction is measured. The limit is 512 x
    // 512 x 2 = 524288 bytes.
    const AllocationCounter counter;
    const varno::Owned<BackgroundGUI> gui =
        varno::mallocNew<BackgroundGUI>(scaleList(256, 256, {1}), maps);
    // A map of side x side 16-bit samples is the smallest that decoding makes.
    EXPECT_LT(counter.bytes(), std::size_t(side) * side * 2);
}

TEST(PBRBackground, TheSkyboxIsReflectedByMetal) {
    BackgroundPixels pixels =
        BackgroundPixels::uniform(authored, authored, {128, 128, 128, 0}, {20, 255, 255, 255}, 600);
    // Encoded before the sky is added to the same pixels, so the two backgrounds differ in nothing
    // but the sky.
    const EncodedBackground plain = encodeBackground(pixels);
    pixels.skyboxWidth = 64;
    pixels.skyboxHeight = 32;
    pixels.skyboxRgb.assign(64 * 32 * 3, 255);
    const EncodedBackground reflecting = encodeBackground(pixels);

    BackgroundGUI withoutSky(scaleList(16, 16, {2}), plain);
    BackgroundGUI withSky(scaleList(16, 16, {2}), reflecting);
    withoutSky.drawAt(authored, authored);
    withSky.drawAt(authored, authored);
    // The pixel in the middle, row 16 and column 16. The margin of 30 is on the sum of three
    // channels, about 10 for each.
    const RGBA dull = withoutSky.rendered[16 * authored + 16];
    const RGBA bright = withSky.rendered[16 * authored + 16];
    EXPECT_GT(int(bright.r) + bright.g + bright.b, int(dull.r) + dull.g + dull.b + 30);
}

TEST(ResampledPicture, ResamplesOnlyWhenTheSizeOrTheSourceChanges) {
    varno::ResampledPicture<varno::L16> picture(varno::resampleDepth);
    EXPECT_FALSE(picture.resampleTo(4, 4)) << "no source";
    EXPECT_EQ(picture.resampled().width, 0);

    auto source = varno::mallocNew<varno::OwnedImage<varno::L16>>();
    source->setSize(8, 8);
    // An even picture stays even under resampling, so the exact value can be expected at a smaller
    // size too.
    fillImage(source->imageRef(), varno::L16{40000});
    picture.setSource(std::move(source));
    EXPECT_TRUE(picture.resampleTo(4, 4));
    EXPECT_FALSE(picture.resampleTo(4, 4));
    EXPECT_EQ(picture.resampled().at(3, 3).l, 40000);
    EXPECT_EQ(picture.resampled().pitch, 4 * 2) << "rows without a gap";

    EXPECT_TRUE(picture.resampleTo(8, 8)) << "the source's own size: a copy";
    EXPECT_EQ(picture.resampled().at(7, 0).l, 40000);

    // Same dimensions as the first source and same target size as the last call: only the change
    // of source can make the next call resample.
    auto another = varno::mallocNew<varno::OwnedImage<varno::L16>>();
    another->setSize(8, 8);
    fillImage(another->imageRef(), varno::L16{7});
    picture.setSource(std::move(another));
    EXPECT_TRUE(picture.resampleTo(8, 8));
    EXPECT_EQ(picture.resampled().at(0, 0).l, 7);
}

} // namespace
} // namespace test
