/*
 * Tests two layers that lay a picture over the GUI's maps, the raw one on the final image and the
 * diffuse one on the colour map that is lit later. A test typically fills a picture, places a
 * layer that points at it, draws that layer alone into a test map and compares single pixels with
 * numbers worked out by hand. The picture has to be filled before the first draw, because the raw
 * layer goes on showing the copy it makes then.
 */
#include "widgets/halvex/image_layers.h"

#include "../widget_bench.h"
#include "raw_map.h"

#include <gmock/gmock.h>

#include <vector>

namespace halvex {
namespace {

using varno::OwnedImage;
using varno::RGBA;

// `pixels` is read row by row: pixel (x, y) comes from entry y * width + x, so the vector needs at
// least width * height entries. In a picture 2 wide, (1, 1) is entry 3.
OwnedImage<RGBA>& pictureOf(OwnedImage<RGBA>& picture, int width, int height,
                            const std::vector<RGBA>& pixels) {
    picture.setSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.imageRef().at(x, y) = pixels[std::size_t(y * width + x)];
    return picture;
}

class ImageLayers : public test::WidgetBench {
protected:
    static constexpr RGBA below{10, 20, 30, 255};
    OwnedImage<RGBA> picture;
};

TEST_F(ImageLayers, ARawLayerOfItsPicturesSizeBlendsItStraightOrPremultiplied) {
    // By hand from the two rules, over (10, 20, 30, 255).
    const struct {
        // Straight alpha weighs both sides: red is (200 x 128 + 10 x 127) / 255 = 105.
        // Premultiplied adds the source as it is: 100 + 10 x 127 / 255 = 104.98, cut down to 104.
        bool premultiplied;
        RGBA source, expected;
    } cases[] = {
        {false, {10, 200, 30, 255}, {10, 200, 30, 255}},
        {false, {99, 99, 99, 0}, below},
        {false, {200, 100, 50, 128}, {105, 60, 40, 191}},
        {true, {10, 200, 30, 255}, {10, 200, 30, 255}},
        {true, {0, 0, 0, 0}, below},
        {true, {100, 50, 25, 128}, {104, 59, 39, 255}},
        {true, {250, 0, 0, 10}, {255, 19, 28, 255}}, // red held to a byte
    };
    std::vector<RGBA> pixels;
    for (const auto& c : cases)
        pixels.push_back(c.source);
    pictureOf(picture, int(pixels.size()), 1, pixels);
    // One picture serves both layers. The straight one covers row 0 and the premultiplied one row
    // 1, so case i is read in column i of the row that follows its rule.
    auto& straight = place<UIRawLayer>({0, 0, int(pixels.size()), 1}, &picture);
    auto& premultiplied = place<UIRawLayer>({0, 1, int(pixels.size()), 2}, &picture);
    premultiplied.premultiplied = true;
    test::RawMap map(200, 100, below);
    map.draw(straight);
    map.draw(premultiplied);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(map.at(int(i), cases[i].premultiplied ? 1 : 0), cases[i].expected) << i;
    EXPECT_FALSE(press(0, 0)) << "clicks go through";
}

TEST_F(ImageLayers, SaturationMovesColoursAroundTheirLuminanceOnceTheCopyIsMade) {
    // L = 0.2126 x 200 + 0.7152 x 100 + 0.0722 x 50 = 117.65.
    const struct {
        // Each channel becomes L + saturation x (channel - L), rounded and held to a byte. At 2,
        // red reaches 117.65 + 2 x 82.35 = 282 and is held at 255, while blue falls below 0.
        float saturation;
        RGBA expected;
    } cases[] = {
        {1, {200, 100, 50, 255}},
        {0, {118, 118, 118, 255}},
        {0.5f, {159, 109, 84, 255}},
        {2, {255, 82, 0, 255}},
    };
    pictureOf(picture, 1, 1, {{200, 100, 50, 255}});
    for (const auto& c : cases) {
        auto& layer = place<UIRawLayer>({0, 0, 1, 1}, &picture);
        layer.saturation = c.saturation;
        test::RawMap map;
        map.draw(layer);
        EXPECT_EQ(map.at(0, 0), c.expected) << c.saturation;
    }
}

TEST_F(ImageLayers, TheStretchedCopyIsKeptUntilTheSizeChanges) {
    pictureOf(picture, 2, 2, std::vector<RGBA>(4, {40, 160, 90, 255}));
    auto& layer = place<UIRawLayer>({0, 0, 8, 8}, &picture);
    test::RawMap map;
    map.draw(layer);
    for (const auto& [x, y] : {std::pair{0, 0}, {3, 4}, {7, 7}})
        EXPECT_PRED2(test::isAbout, map.at(x, y), (RGBA{40, 160, 90, 255}));

    // This writes into the pixels the layer points at without telling the layer, so the next draw
    // still shows the old copy.
    picture.imageRef().at(0, 0) = {0, 0, 0, 255};
    map.draw(layer);
    EXPECT_PRED2(test::isAbout, map.at(0, 0), (RGBA{40, 160, 90, 255}));
    layer.setPosition({0, 0, 9, 9});
    map.draw(layer);
    EXPECT_LT(map.at(0, 0).g, 100) << "made again at the new size";
}

TEST_F(ImageLayers, AMissingOrEmptyPictureDrawsNothing) {
    OwnedImage<RGBA> empty;
    empty.setSize(0, 0);
    const OwnedImage<RGBA>* const sources[] = {nullptr, &empty};
    for (const OwnedImage<RGBA>* source : sources) {
        auto& raw = place<UIRawLayer>({0, 0, 10, 10}, source);
        auto& diffuse = place<UIDiffuseLayer>({0, 0, 10, 10}, source);
        test::RawMap map(200, 100, below);
        map.draw(raw);
        EXPECT_EQ(map.at(5, 5), below);
        test::PBRMaps maps(200, 100);
        // A fill that differs from zero in every channel would reveal a layer that clears the map,
        // glow included.
        test::fillImage(maps.diffuse.imageRef(), RGBA{1, 2, 3, 4});
        maps.draw(diffuse);
        EXPECT_EQ(maps.diffuse.imageRef().at(5, 5), (RGBA{1, 2, 3, 4}));
    }
}

TEST_F(ImageLayers, ADiffuseLayerBlendsColourAndStopsAllGlowUnderIt) {
    pictureOf(picture, 2, 1, {{200, 100, 50, 128}, {99, 99, 99, 0}});
    auto& layer = place<UIDiffuseLayer>({0, 0, 2, 1}, &picture);
    test::PBRMaps maps(200, 100);
    test::fillImage(maps.diffuse.imageRef(), RGBA{10, 20, 30, 200});
    maps.draw(layer);
    EXPECT_EQ(maps.diffuse.imageRef().at(0, 0), (RGBA{105, 60, 40, 0}));
    // The glow is cleared even where the source is fully transparent and the colour stays, so it
    // stops under the layer's whole rectangle and not just under its visible pixels.
    EXPECT_EQ(maps.diffuse.imageRef().at(1, 0), (RGBA{10, 20, 30, 0})) << "transparent";
    EXPECT_EQ(maps.diffuse.imageRef().at(2, 0), (RGBA{10, 20, 30, 200})) << "beside the layer";
    EXPECT_EQ(maps.depth.imageRef().at(0, 0).l, 1000);
    EXPECT_EQ(maps.material.imageRef().at(0, 0), (RGBA{0, 0, 0, 0}));
}

} // namespace
} // namespace halvex
