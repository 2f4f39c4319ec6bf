#include "display_scene.h"
#include "editor/weight_display.h"
#include "weight_client.h"

#include <gmock/gmock.h>

#include <cmath>

namespace test {
namespace {

using velmora::WeightDisplay;

/// The display bound to its two parameters, as the editor binds them.
struct WeightScene {
    explicit WeightScene(float bassDb, int weighting = 0) {
        client.bass().setPlainFromGUI(bassDb);
        client.choice().setPlainFromGUI(weighting);
        display = &scene.gui.addChild(
            varno::mallocNew<WeightDisplay>(scene.gui.context(), client.bass(), client.choice()));
        display->setPosition({16, 306, 102, 362});
        display->recomputeWeights();
    }

    WeightClient client;
    DisplayScene scene;
    WeightDisplay* display = nullptr;
};

float binHz(int k) {
    return static_cast<float>(k) * 44100.0f / 256.0f;
}

TEST(WeightDisplay, SumsTheFlatWeightingAndTheBassPathByPower) {
    {
        WeightScene s(-1000); // no bass path
        EXPECT_NEAR(s.display->pickWeight(0), -200, 1e-3f);
        // Rising at 12 dB an octave up to about 205 Hz, flat above.
        EXPECT_NEAR(s.display->pickWeight(binHz(1)), 12 * std::log2(binHz(1) / 172) - 3, 1e-3f);
        for (const int k : {2, 40, 128})
            EXPECT_NEAR(s.display->pickWeight(binHz(k)), 0, 1e-3f) << k;
        EXPECT_NEAR(s.display->pickWeight(30000), 0, 1e-3f); // beyond the last bin
    }
    {
        WeightScene s(6);
        EXPECT_NEAR(s.display->pickWeight(0), 6, 1e-3f);
        EXPECT_NEAR(s.display->pickWeight(binHz(1)), 4, 0.1f);
        for (float f = 1000; f < 20000; f *= 1.5f)
            EXPECT_NEAR(s.display->pickWeight(f), 0, 0.01f) << f;
    }
}

TEST(WeightDisplay, SybilPeaksAtThreeKilohertz) {
    WeightScene s(-1000, 2);
    const float at3k = s.display->pickWeight(binHz(17)); // 2928 Hz, the nearest bin
    EXPECT_GT(at3k, 9.5f);
    EXPECT_NEAR(s.display->pickWeight(binHz(4)), -30, 0.01f); // 689 Hz
}

TEST(WeightDisplay, RedrawsWhenEitherParameterChanges) {
    WeightScene s(0);
    for (const bool bass : {true, false}) {
        s.scene.takeDirty();
        if (bass)
            s.client.bass().setPlainFromGUI(-3);
        else
            s.client.choice().setPlainFromGUI(2);
        varno::Vec<varno::box2i> rects;
        s.scene.gui.context().dirtyListPBR.pullAllRectangles(rects);
        EXPECT_EQ(rects.size(), 1u);
    }
}

/// The top row of the bar in column `x`, found below the soft dot that sits just above it; the
/// image's height for a bar of no rows, -1 for no dot.
int barTop(varno::ImageRef<varno::RGBA> image, int x) {
    for (int y = 0; y < image.height; ++y)
        if (image.at(x, y).r >= 100)
            return y + 1;
    return -1;
}

/// The flat weighting without the bass path at bin `k`, in dB.
float flatBinDb(int k) {
    return std::max(-200.0f, std::min(0.0f, 12 * std::log2(binHz(k) / 172) - 3));
}

TEST(WeightDisplay, DrawsOneBarAColumnAtPointEightPixelsADecibel) {
    WeightScene s(-1000);
    std::vector<varno::RGBA> pixels(86 * 56);
    const varno::ImageRef<varno::RGBA> diffuse{86, 56, 86 * 4, pixels.data()};
    const varno::box2i whole{0, 0, 86, 56};
    s.display->onDrawPBR(diffuse, {}, {}, {&whole, 1});

    for (const int x : {0, 1, 84, 85})
        EXPECT_EQ(diffuse.at(x, 50).a, 0) << x;
    EXPECT_EQ(barTop(diffuse, 83), 28); // flat at 0 dB: up to mid-height
    EXPECT_EQ(barTop(diffuse, 3), 56);  // far down the bass slope: no bar, only the dot

    // Column 31: t = 31 / 84 in floating point, 256 Hz, between bins 1 and 2.
    const float f = 20 * std::exp(std::log(1000.0f) * 31.0f / 84.0f);
    const float x = f * 256 / 44100;
    const float db = (2 - x) * flatBinDb(1) + (x - 1) * flatBinDb(2);
    EXPECT_EQ(barTop(diffuse, 31), 28 - static_cast<int>(std::lround(0.8f * db)));
    EXPECT_GT(diffuse.at(31, 50).a, 0);

    WeightScene narrow(0); // no column to draw in
    std::fill(pixels.begin(), pixels.end(), varno::RGBA{});
    narrow.display->setPosition({0, 0, 4, 56});
    narrow.display->onDrawPBR(diffuse, {}, {}, {&whole, 1});
    EXPECT_EQ(barTop(diffuse, 2), -1);
}

} // namespace
} // namespace test
