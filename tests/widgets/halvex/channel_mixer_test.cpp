/*
 * Checks the colour mixer's arithmetic on a uniform raw layer, and that the mixer takes no clicks.
 * Because the layer has one colour, a single pixel stands for the whole result, and comparing two
 * opposite corners shows that the entire area was treated alike.
 */
#include "widgets/halvex/channel_mixer.h"
#include "widgets/halvex/clickable_value.h"

#include "../widget_bench.h"

#include <gtest/gtest.h>

#include <array>

namespace halvex {
namespace {

using varno::RGBA;

class ChannelMixer : public test::WidgetBench {
protected:
    /// The mixer over its 50 x 50 area of a raw layer of (100, 150, 250, 77).
    RGBA mixed(UIChannelMixer& mixer) {
        raw.setSize(50, 50);
        test::fillImage(raw.imageRef(), RGBA{100, 150, 250, 77});
        const varno::box2i all{0, 0, 50, 50};
        mixer.renderRaw(raw.imageRef(), std::span(&all, 1));
        EXPECT_EQ(raw.imageRef().at(0, 0), raw.imageRef().at(49, 49));
        return raw.imageRef().at(20, 20);
    }

    varno::OwnedImage<RGBA> raw;
};

TEST_F(ChannelMixer, MatrixMapsEveryPixelAndKeepsAlpha) {
    using Matrix = std::array<float, 12>;
    // The last three numbers are offsets in the 0 to 255 scale of a pixel: 250 + 10 is held at
    // 255. In the rounding case red is 0.333 x 100 = 33.3, giving 33, while green at -200 and blue
    // at 250 - 300 are held at 0.
    const struct {
        const char* what;
        Matrix matrix;
        bool enabled;
        RGBA expected;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, {100, 150, 250, 77}},
        {"offsets of 10", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 10, 10}, true, {110, 160, 255, 77}},
        {"red and blue swapped, green halved",
         {0, 0, 1, 0, 0.5f, 0, 1, 0, 0, 0, 0, 0},
         true,
         {250, 75, 100, 77}},
        {"rounded, and held above 0",
         {0.333f, 0, 0, 0, 0, 0, 0, 0, 1, 0, -200, -300},
         true,
         {33, 0, 0, 77}},
        {"disabled", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {100, 150, 250, 77}},
    };
    auto& mixer = place<UIChannelMixer>({0, 0, 50, 50});
    for (const auto& c : cases) {
        mixer.colorMatrix = c.matrix;
        mixer.enabled = c.enabled;
        EXPECT_EQ(mixed(mixer), c.expected) << c.what;
    }
}

TEST_F(ChannelMixer, ClicksPassThroughToWhatLiesBelow) {
    // The click target is placed first and the mixer over the same area, so the value becomes 60
    // only if the press gets past the mixer.
    auto& below = place<UIClickableValue>({0, 0, 50, 50}, client.amount());
    below.clickValue = 60;
    place<UIChannelMixer>({0, 0, 50, 50});
    EXPECT_TRUE(press(20, 20));
    release();
    EXPECT_EQ(client.amount().value(), 60);
}

} // namespace
} // namespace halvex
