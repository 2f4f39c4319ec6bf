#include "widgets/ui_image_knob.h"

#include "picture_strips.h"
#include "widget_bench.h"

#include <gmock/gmock.h>

namespace varno {
namespace {

using Log = std::vector<std::string>;
using ocrin::PixelType;

constexpr double valueUp = 0.5;               // the knob's pointer straight up
constexpr double quarterTurn = 0.5 + 1.0 / 3; // a quarter turn further, of 3/4 of a turn

class ImageKnob : public test::WidgetBench {
protected:
    /// A 20 x 20 knob without a trail, so that only the picture paints.
    UIImageKnob& knobAt(double value) {
        client.amount().setFromHost(value);
        auto& knob = place<UIImageKnob>({0, 0, 20, 20}, client.amount(), &picture);
        knob.hasTrail = false;
        knob.reflow();
        return knob;
    }

    /// 20 x 20 maps whose diffuse is (100, 100, 100, 100) everywhere.
    struct GreyMaps : test::PBRMaps {
        GreyMaps() : PBRMaps(20, 20) {
            test::fillImage(diffuse.imageRef(), RGBA{100, 100, 100, 100});
        }
    };

    KnobImage picture;
};

/// Legacy frames of side 20: full coverage of `coverage`, a diffuse frame of `colour` with a
/// red marker near its top edge, grey 100 depth and material (10, 20, 30, 40).
void legacyStrip(KnobImage& picture, std::uint16_t coverage, RGBA colour) {
    test::fillKnobImage(picture, PixelType::rgbaU8, 5, 20, [=](int frame, int x, int y) {
        const bool marker = x >= 8 && x < 12 && y >= 1 && y < 5;
        switch (frame) {
        case 0:
            return RGBA16{coverage, 0, 0, 255};
        case 1:
            return marker ? RGBA16{250, 0, 0, 9} : RGBA16{colour.r, colour.g, colour.b, colour.a};
        case 2:
            return RGBA16{100, 100, 100, 255};
        case 3:
            return RGBA16{10, 20, 30, 40};
        default:
            return RGBA16{99, 99, 99, 99}; // never read
        }
    });
}

TEST_F(ImageKnob, LegacyPictureTurnsWithTheValueFromPointerUp) {
    legacyStrip(picture, 255, {0, 0, 250, 3});
    const RGBA marker{250, 0, 0, 9};
    const RGBA face{0, 0, 250, 3};
    {
        test::PBRMaps maps(20, 20);
        maps.draw(knobAt(valueUp));
        EXPECT_EQ(maps.diffuse.imageRef().at(9, 2), marker);
        EXPECT_EQ(maps.diffuse.imageRef().at(17, 9), face);
        EXPECT_EQ(maps.depth.imageRef().at(9, 9).l, 25700); // (3 x 100) x 257 / 3
        EXPECT_EQ(maps.material.imageRef().at(9, 9), (RGBA{10, 20, 30, 40}));
        // Sampling stops half a pixel inside the element's edge.
        EXPECT_EQ(maps.diffuse.imageRef().at(19, 9), (RGBA{0, 0, 0, 0}));
        test::savePicture(maps.diffuse.imageRef(), "image_knob_legacy_up");
    }
    {
        test::PBRMaps maps(20, 20);
        maps.draw(knobAt(quarterTurn));
        EXPECT_EQ(maps.diffuse.imageRef().at(17, 9), marker) << "turned clockwise to the right";
        EXPECT_EQ(maps.diffuse.imageRef().at(9, 2), face);
    }
}

TEST_F(ImageKnob, LegacyPictureBlendsByItsCoverage) {
    const struct {
        std::uint16_t coverage;
        RGBA diffuse;
        RGBA material;
        int depth;
    } cases[] = {
        {255, {250, 50, 0, 29}, {10, 20, 30, 40}, 25700}, // the frame's emissive 9, plus 20
        {128, {175, 74, 49, 64}, {5, 10, 15, 20}, 13398},
        {0, {100, 100, 100, 100}, {0, 0, 0, 0}, 1000}, // nothing changes
    };
    for (const auto& c : cases) {
        legacyStrip(picture, c.coverage, {250, 50, 0, 9});
        UIImageKnob& knob = knobAt(valueUp);
        knob.imageEmissive = 20;
        GreyMaps maps;
        maps.draw(knob);
        EXPECT_EQ(maps.diffuse.imageRef().at(9, 12), c.diffuse) << c.coverage;
        EXPECT_EQ(maps.material.imageRef().at(9, 12), c.material) << c.coverage;
        EXPECT_EQ(maps.depth.imageRef().at(9, 12).l, c.depth) << c.coverage;
        knob.setVisible(false);
    }
}

TEST_F(ImageKnob, SixteenBitFramesAtTwiceTheResolutionFillTheElement) {
    // Frames of 40 x 40 for a 20 x 20 knob at factor 2: copied, not resampled. The diffuse frame
    // has a marker at (4..9, 4..9); the material frame is transparent.
    test::fillKnobImage(picture, PixelType::rgbaPremulU16, 3, 40, [](int frame, int x, int y) {
        const bool marker = x >= 4 && x < 10 && y >= 4 && y < 10;
        if (frame == 0)
            return marker ? RGBA16{60000, 0, 0, 65535} : RGBA16{20000, 10000, 0, 40000};
        if (frame == 1)
            return RGBA16{0, 30000, 0, 65535};
        return RGBA16{50000, 50000, 50000, 0};
    });
    picture.format = 1;
    client.amount().setFromHost(valueUp);
    auto& knob = place<UIImageKnob>({0, 0, 20, 20}, client.amount(), &picture);
    knob.hasTrail = false;
    knob.resolutionFactor = 2;
    knob.imageEmissive = 200;
    knob.reflow();
    GreyMaps maps;
    maps.draw(knob);

    // (3, 3) is 6.5 pixels from the centre on both axes, 13 frame pixels: inside the marker.
    EXPECT_EQ(maps.diffuse.imageRef().at(3, 3), (RGBA{233, 0, 0, 200}));
    // a8 = 156 keeps 99 / 255 of what was there: 78 + 38, 39 + 38, 0 + 38, 156 x 200 / 255 + 38.
    const RGBA covered{116, 77, 38, 160};
    EXPECT_EQ(maps.diffuse.imageRef().at(15, 15), covered);
    EXPECT_EQ(maps.diffuse.imageRef().at(0, 0), covered);
    EXPECT_EQ(maps.diffuse.imageRef().at(19, 19), covered);
    EXPECT_EQ(maps.depth.imageRef().at(10, 10).l, 30000);
    EXPECT_EQ(maps.material.imageRef().at(10, 10), (RGBA{0, 0, 0, 0})) << "its own alpha is 0";
}

TEST_F(ImageKnob, UnusablePicturesDrawNothing) {
    const struct {
        const char* what;
        PixelType type;
        int format;
        int frames; // across the strip
        int side;
        int height;
    } cases[] = {
        {"a legacy strip narrower than its frames", PixelType::rgbaU8, 0, 1, 4, 4},
        {"a legacy strip lower than a frame", PixelType::rgbaU8, 0, 5, 20, 10},
        {"a legacy strip of 16-bit pixels", PixelType::rgbaU16, 0, 5, 20, 20},
        {"a 16-bit strip of 8-bit pixels", PixelType::rgbaU8, 1, 3, 20, 20},
        {"a 16-bit strip lower than a frame", PixelType::rgbaU16, 1, 3, 20, 5},
    };
    const auto opaque = [](int, int, int) { return RGBA16{200, 200, 200, 255}; };
    for (const auto& c : cases) {
        test::fillKnobImage(picture, c.type, c.frames, c.side, opaque);
        picture.image.height = c.height; // the storage is taller: only the size lies
        picture.format = c.format;
        UIImageKnob& knob = knobAt(valueUp);
        test::PBRMaps maps(20, 20);
        maps.draw(knob);
        EXPECT_EQ(maps.diffuse.imageRef().at(10, 10), (RGBA{0, 0, 0, 0})) << c.what;
        EXPECT_EQ(maps.depth.imageRef().at(10, 10).l, 1000) << c.what;
        knob.setVisible(false);
    }
    auto& bare = place<UIImageKnob>({0, 0, 20, 20}, client.amount(), nullptr);
    bare.hasTrail = false;
    test::PBRMaps maps(20, 20);
    maps.draw(bare);
    EXPECT_EQ(maps.diffuse.imageRef().at(10, 10), (RGBA{0, 0, 0, 0})) << "no picture";
}

TEST_F(ImageKnob, DragsAndGlowsAsTheKnobItIs) {
    legacyStrip(picture, 255, {0, 0, 250, 3});
    UIImageKnob& knob = knobAt(0.25);
    knob.imageEmissiveHovered = 50;
    knob.imageEmissiveDragged = 90;
    hostLog();
    press(10, 10);
    {
        test::PBRMaps maps(20, 20);
        maps.draw(knob);
        EXPECT_EQ(maps.diffuse.imageRef().at(10, 12).a, 3 + 90);
    }
    moveTo(10, -10); // one height up: + 0.25
    release();
    moveTo(10, 10);
    EXPECT_NEAR(client.amount().getNormalized(), 0.5, 1e-6);
    const Log log = hostLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.front(), "begin 0");
    EXPECT_EQ(log.back(), "end 0");
    {
        test::PBRMaps maps(20, 20);
        maps.draw(knob);
        EXPECT_EQ(maps.diffuse.imageRef().at(10, 12).a, 3 + 50) << "still under the pointer";
    }
}

} // namespace
} // namespace varno
