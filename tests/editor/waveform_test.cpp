/*
 * Checks the scrolling level strips: how they thin out samples, how their zoom reacts to the
 * mouse, when they ask to be redrawn and where they draw the band. Each test builds a
 * `DisplayScene`, feeds it samples, lets a strip animate and then looks at its points, its dirty
 * state or its pixels. The zoom level is shared by all strips, and a new scene sets it back to 1,
 * so tests do not inherit it from each other.
 */
#include "display_scene.h"

#include <gmock/gmock.h>

#include <limits>

namespace test {
namespace {

using velmora::Waveform;

// Starts at 1/1024 rather than 0, so no sample is silent and no two are equal. Dividing by a power
// of two keeps these short ramps exact.
std::vector<float> ramp(int n) {
    std::vector<float> values(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i + 1) / 1024.0f;
    return values;
}

TEST(Waveform, KeepsOneSampleInTwoHundredFiftySix) {
    DisplayScene scene;
    const std::vector<float> none(612, 0);
    const std::vector<float> in = ramp(612);
    scene.displays().fetchProcessedData(in.data(), none.data(), none.data(), none.data(), 512,
                                        44100);
    // The count runs on across calls: after 512 samples the next one kept would be number 768, and
    // these 100 end at 612.
    scene.displays().fetchProcessedData(in.data() + 512, none.data(), none.data(), none.data(), 100,
                                        44100);
    scene.input->onAnimate(0, 0);
    scene.output->onAnimate(0, 0);
    EXPECT_EQ(scene.input->validPoints(), 2); // inputs 256 and 512; none of the next 100
    // The output strip was given only zeros and still has two points, so a sample is kept for its
    // position and not for its value.
    EXPECT_EQ(scene.output->validPoints(), 2);
}

TEST(Waveform, ClicksStepTheSharedZoomRoundAndTheWheelStopsAtTheEnds) {
    DisplayScene scene;
    EXPECT_EQ(Waveform::verticalZoomLevel(), 1);
    std::vector<int> seen;
    // Left clicks go up from 1 through 2 and 3, then wrap to 0 and return to 1. The right clicks
    // below go down from there and wrap from 0 to 3.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.input->onMouseClick(0, 0, varno::MouseButton::left, false, {}),
                  varno::Click::startDrag);
        seen.push_back(Waveform::verticalZoomLevel());
    }
    for (int i = 0; i < 3; ++i) {
        scene.output->onMouseClick(0, 0, varno::MouseButton::right, false, {});
        seen.push_back(Waveform::verticalZoomLevel());
    }
    EXPECT_THAT(seen, ::testing::ElementsAre(2, 3, 0, 1, 0, 3, 2));

    EXPECT_TRUE(scene.input->onMouseWheel(0, 0, 0, 1, {}));
    EXPECT_FALSE(scene.input->onMouseWheel(0, 0, 0, 1, {}));
    EXPECT_EQ(Waveform::verticalZoomLevel(), 3);
    // A wheel movement of -2 still steps one level, so three of them are needed to get from 3 to
    // 0. The result tells whether the level changed.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scene.output->onMouseWheel(0, 0, 0, -2, {}));
    EXPECT_FALSE(scene.output->onMouseWheel(0, 0, 0, -1, {}));
    EXPECT_FALSE(scene.output->onMouseWheel(0, 0, 0, 0, {}));
    EXPECT_EQ(Waveform::verticalZoomLevel(), 0);

    // Clears what the zoom changes left behind, so that the dirty area found below can come only
    // from the pointer entering.
    scene.takeDirty();
    scene.input->onMouseEnter();
    EXPECT_TRUE(Waveform::oneWaveformHasMouseOver());
    EXPECT_TRUE(scene.takeDirty());
    scene.input->onMouseExit();
    EXPECT_FALSE(Waveform::oneWaveformHasMouseOver());

    DisplayScene another; // a new editor starts at zoom index 1
    EXPECT_EQ(Waveform::verticalZoomLevel(), 1);
}

TEST(Waveform, RedrawsWhileItHoldsSoundAndATenthOfASecondAfter) {
    DisplayScene scene;
    Waveform& strip = *scene.input;
    // Counts the animation steps that ask for a redraw before the first that does not. The limit
    // of 100 ends the loop for a strip that does not settle.
    const auto framesUntilIdle = [&] {
        int frames = 0;
        for (; frames < 100; ++frames) {
            scene.takeDirty();
            strip.onAnimate(1.0 / 60, 0);
            if (!scene.takeDirty())
                break;
        }
        return frames;
    };
    EXPECT_EQ(framesUntilIdle(), 6); // 0.1 s at 60 frames a second, counted from 0

    const std::vector<float> zeros(4096, 0);
    scene.feed(zeros, zeros, zeros, zeros);
    EXPECT_EQ(framesUntilIdle(), 0) << "exact zeros keep it idle";

    const std::vector<float> sound(4096, 0.25f);
    scene.feed(sound, zeros, zeros, zeros);
    strip.onAnimate(1.0 / 60, 0);
    EXPECT_TRUE(scene.takeDirty());
}

/// The band's centre row in each column of the strip, found as the middle of the lit rows.
std::vector<float> bandCentres(varno::ImageRef<varno::RGBA> image) {
    std::vector<float> centres;
    for (int x = 0; x < image.width; ++x) {
        float weighted = 0;
        float total = 0;
        for (int y = 0; y < image.height; ++y) {
            const float a = image.at(x, y).a;
            // The mean of the rows weighted by their alpha, with half a row added to use pixel
            // centres. If rows 32 and 33 are equally lit, the centre is 33.
            weighted += a * (static_cast<float>(y) + 0.5f);
            total += a;
        }
        centres.push_back(total > 0 ? weighted / total : -1);
    }
    return centres;
}

TEST(Waveform, DrawsTheBandAtItsSamplesAndNaNAsSilence) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Positive samples lie below the middle row 33 and negative ones above it. At zoom 2 the gain
    // is 4, so -0.125 lands at 33 - 16.5 = 16.5.
    const struct {
        int zoom;
        float sample;
        float expectedCentre; // rows, in a strip 66 high
    } cases[] = {
        {1, 0, 33}, // no data: the middle
        {0, 1, 66}, // gain 1: the bottom edge
        {2, -0.125f, 33 - 0.125f * 4 * 33},
        {1, nan, 33},   // silence
        {3, 1e30f, -1}, // far below the strip: nothing in it
    };
    for (const auto& c : cases) {
        DisplayScene scene;
        // A new scene starts at 1, so reaching level 0 takes three clicks, through 2 and 3.
        while (Waveform::verticalZoomLevel() != c.zoom)
            scene.input->onMouseClick(0, 0, varno::MouseButton::left, false, {});
        // One kept sample for each of the 139 columns, so the band spans the whole strip.
        const std::vector<float> samples(139 * 256, c.sample);
        scene.feed(samples, samples, samples, samples);
        scene.input->onAnimate(0, 0);

        std::vector<varno::RGBA> pixels(139 * 66);
        const varno::ImageRef<varno::RGBA> image{139, 66, 139 * 4, pixels.data()};
        const varno::box2i whole{0, 0, 139, 66};
        scene.input->onDrawRaw(image, {&whole, 1});
        // Away from the corner marks, the band alone is lit.
        const std::vector<float> centres = bandCentres(image.crop({30, 0, 110, 66}));
        for (const float centre : centres) {
            // Here the lower half of the band is cut off by the edge, which pulls the measured
            // centre above 66, so only a lower bound is checked.
            if (c.expectedCentre >= 66) {
                EXPECT_GT(centre, 64.5f) << c.sample;
            } else {
                EXPECT_NEAR(centre, c.expectedCentre, 0.05f) << c.sample;
            }
        }
    }
}

} // namespace
} // namespace test
