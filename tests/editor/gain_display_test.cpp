/*
 * Drives the gain display without a window and checks the heights it computes, its view controls
 * and its requests to be redrawn. Samples passed to `feed` reach the history only in `onAnimate`,
 * so a test feeds, animates and then reads a column with `getDataDownsampledY`. Animating with a
 * time of 0 takes in data without scrolling any out. Redraws are seen through `takeDirty`, which
 * empties the lists, so each check covers just what happened since the one before.
 */
#include "display_scene.h"
#include "editor/line_drawing.h"
#include "support/picture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace test {
namespace {

using velmora::GainDisplay;
using velmora::silenceLevelDb;

constexpr float designHeight = 177; // of the gain display at scale 1

/// Where the view puts a level, worked out from the view's edges rather than by the display.
float expectedY(float levelDb, float topDb = 5, float bottomDb = -89) {
    // y grows downwards from the top edge: -28.5 dB in the default view gives 177 * 33.5 / 94 =
    // 63.1.
    return designHeight * (topDb - levelDb) / (topDb - bottomDb);
}

std::vector<float> constant(int n, float value) {
    return std::vector<float>(static_cast<std::size_t>(n), value);
}

TEST(LineDrawing, FillsARectangleCentredOnTheSegment) {
    std::vector<varno::RGBA> pixels(20 * 20);
    const varno::ImageRef<varno::RGBA> image{20, 20, 20 * 4, pixels.data()};
    varno::Canvas canvas;
    canvas.initialize(image);
    canvas.fillStyle(varno::RGBA{255, 255, 255, 255});

    velmora::fillLine(canvas, {5, 5}, {5, 5}, 4);  // no length: nothing
    velmora::fillVerticalLine(canvas, 3, 8, 8, 4); // no height: nothing
    EXPECT_EQ(image.at(5, 5).a, 0);

    // Pixel 8 covers 8 to 9, so rows 8 to 11 are filled and row 12 stays empty. The shapes share
    // one image, so each check for an empty pixel has to look where no earlier shape has painted.
    velmora::fillLine(canvas, {2, 10}, {18, 10}, 4); // y 8 to 12, x 2 to 18, square ends
    EXPECT_GE(image.at(10, 8).a, 250);
    EXPECT_GE(image.at(10, 11).a, 250);
    EXPECT_EQ(image.at(10, 12).a, 0);
    EXPECT_EQ(image.at(1, 10).a, 0);
    EXPECT_EQ(image.at(18, 10).a, 0);

    velmora::fillVerticalLine(canvas, 15, 0, 6, 2); // x 14 to 16
    EXPECT_GE(image.at(14, 3).a, 250);
    EXPECT_EQ(image.at(16, 3).a, 0);
    velmora::fillHorizontalLine(canvas, 0, 4, 1, 2); // y 0 to 2
    EXPECT_GE(image.at(3, 1).a, 250);
    EXPECT_EQ(image.at(4, 1).a, 0);
}

TEST(GainDisplay, ReadsSilenceBeforeAnyData) {
    DisplayScene scene;
    const GainDisplay& d = *scene.gains;
    EXPECT_EQ(d.historyCount(), 0);
    EXPECT_FLOAT_EQ(d.yOf(5), 0);
    EXPECT_FLOAT_EQ(d.yOf(-89), designHeight);
    for (const int column : {0, 139, 277}) {
        const auto y = d.getDataDownsampledY(column, 8);
        EXPECT_NEAR(y.yIn, expectedY(silenceLevelDb), 1e-3f);
        EXPECT_NEAR(y.yOut, expectedY(silenceLevelDb), 1e-3f);
    }
}

TEST(GainDisplay, KeepsOnePairInThirtyTwoAndAddsTheGainInDecibels) {
    DisplayScene scene;
    std::vector<float> level(64);
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = -60 + static_cast<float>(i) * 0.5f; // the kept 32nd and 64th: -44.5, -28.5
    scene.feed(constant(64, 0), constant(64, 0), level, constant(64, 0.5f));
    scene.gains->onAnimate(0, 0);
    ASSERT_EQ(scene.gains->historyCount(), 2);

    // Every column of the newest end reads the newest entry; a gain of 0.5 is -6.0206 dB.
    const auto y = scene.gains->getDataDownsampledY(277, 1);
    EXPECT_NEAR(y.yIn, expectedY(-28.5f), 1e-3f);
    EXPECT_NEAR(y.yOut, expectedY(-28.5f - 6.0206f), 1e-3f);

    // A gain of 0 counts as -200 dB.
    scene.feed(constant(32, 0), constant(32, 0), constant(32, -20), constant(32, 0));
    scene.gains->onAnimate(0, 0);
    // -20 - 200 = -220 dB lies at y = 423.7, below the view but still inside the limit of three
    // heights, 531, so it is not cut off.
    EXPECT_NEAR(scene.gains->getDataDownsampledY(277, 1).yOut, expectedY(-220), 1e-3f);
}

TEST(GainDisplay, AColumnKeepsAveragingTheSameEntriesWhileTheHistoryScrolls) {
    DisplayScene scene;
    GainDisplay& d = *scene.gains;
    std::vector<float> level(3000 * 32);
    for (std::size_t i = 0; i < level.size(); ++i) {
        const std::size_t entry = i / 32;                    // 32 samples make one kept entry
        level[i] = -100 + 0.03f * static_cast<float>(entry); // kept entry k reads -100 + 0.03 k
    }
    const std::vector<float> unity(level.size(), 1);
    scene.feed(unity, unity, level, unity);
    d.onAnimate(0, 0);
    // 3000 entries were fed, more than the history holds. The newest one in the window is entry
    // 2223; later ones wait until older ones are dropped.
    ASSERT_EQ(d.historyCount(), GainDisplay::historyLength);
    const auto before = d.getDataDownsampledY(277, 8); // entries 2216 to 2223
    EXPECT_NEAR(before.yIn, expectedY(-100 + 0.03f * 2219.5f), 1e-2f);

    // With entries leaving at 1.01 times the rate they arrive, this time is worth 1.5 of them. One
    // whole entry goes, with half an entry of margin against rounding either way.
    d.onAnimate(1.5 * 32 / 44100 / 1.01, 0); // drops one entry after copying
    d.onAnimate(0, 0);                       // the window starts one entry later
    const auto after = d.getDataDownsampledY(277, 8);
    // Groups of eight stay tied to the entries, not to the window's start. Had the column moved on
    // to entries 2217 to 2224, the mean would rise by 0.03 dB and y would change by 0.056, far
    // over the tolerance. Such a change would make the curve shimmer as it scrolls.
    EXPECT_NEAR(after.yIn, before.yIn, 1e-3f);
    // Read one entry at a time, the same column shows entry 2224, which proves that the window did
    // move.
    EXPECT_NEAR(d.getDataDownsampledY(277, 1).yIn, expectedY(-100 + 0.03f * 2224), 1e-2f);
}

TEST(GainDisplay, DrawsNaNAsSilenceAndKeepsHugeValuesNearTheView) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A NaN level counts as silence and a NaN gain as no change. Heights are held between -2 and 3
    // times the display's height, -354 to 531, so infinite levels still give finite points to
    // draw.
    const struct {
        float level, gain;
        float expectedIn, expectedOut; // NaN: only bounded
    } cases[] = {
        {nan, 1, expectedY(silenceLevelDb), expectedY(silenceLevelDb)},
        {-20, nan, expectedY(-20), expectedY(-20)},
        {nan, nan, expectedY(silenceLevelDb), expectedY(silenceLevelDb)},
        {1e30f, 1, -2 * designHeight, -2 * designHeight},
        {-inf, 1, 3 * designHeight, 3 * designHeight},
        {-20, inf, expectedY(-20), nan},
        {-20, -1, expectedY(-20), expectedY(-220)}, // -200 dB below the level
    };
    for (const auto& c : cases) {
        DisplayScene scene;
        scene.feed(constant(32, 0), constant(32, 0), constant(32, c.level), constant(32, c.gain));
        scene.gains->onAnimate(0, 0);
        ASSERT_EQ(scene.gains->historyCount(), 1);
        // Just one entry is stored, yet averaging over 8 must give that entry's own height, not
        // one diluted by places that hold no data.
        for (const int n : {1, 8}) {
            const auto y = scene.gains->getDataDownsampledY(200, n);
            EXPECT_NEAR(y.yIn, c.expectedIn, 1e-2f) << c.level << " " << c.gain;
            if (!std::isnan(c.expectedOut)) {
                EXPECT_NEAR(y.yOut, c.expectedOut, 1e-2f) << c.level << " " << c.gain;
            }
            // Comparisons with NaN are false, so this also fails if a NaN gets through.
            EXPECT_TRUE(y.yOut >= -2 * designHeight && y.yOut <= 3 * designHeight) << y.yOut;
        }
    }
}

TEST(GainDisplay, AveragesAsManyEntriesAsTheTimeZoomRoundsTo) {
    DisplayScene scene;
    GainDisplay& d = *scene.gains;
    const struct {
        int wheel;
        float zoom;
    } steps[] = {{3, 5}, {-10, 8}, {7, 1}};
    // Each notch takes 1 off the zoom, which is held between 1 and 8: 8 - 3 = 5, then 5 + 10 stops
    // at 8, then 8 - 7 = 1.
    for (const auto& s : steps) {
        EXPECT_TRUE(d.onMouseWheel(0, 0, 0, s.wheel, {}));
        EXPECT_FLOAT_EQ(d.timeZoom(), s.zoom);
    }
    // A purely horizontal wheel movement is not taken.
    EXPECT_FALSE(d.onMouseWheel(0, 0, 3, 0, {}));

    // Right drags move the time zoom by 0.04 a pixel: 1.4 averages one entry, 1.5 two.
    d.onMouseDrag(0, 0, -10, 0, {.rightButtonDown = true});
    EXPECT_NEAR(d.timeZoom(), 1.4f, 1e-5f);
    // Shift makes the drag ten times finer: 25 pixels at 0.004 add 0.1.
    d.onMouseDrag(0, 0, -25, 0, {.rightButtonDown = true, .shiftPressed = true});
    EXPECT_NEAR(d.timeZoom(), 1.5f, 1e-5f);
}

TEST(GainDisplay, PansAndZoomsTheViewByDragging) {
    DisplayScene scene;
    GainDisplay& d = *scene.gains;
    d.onMouseDrag(0, 0, 0, 100, {}); // -42 + 100 x 94 x 0.005
    EXPECT_NEAR(d.centerDb(), 5, 1e-4f);
    EXPECT_NEAR(d.topDb(), 52, 1e-4f);
    EXPECT_NEAR(d.bottomDb(), -42, 1e-4f);
    EXPECT_NEAR(d.yOf(5), designHeight / 2, 1e-3f);

    for (int i = 0; i < 20; ++i) // up to the top and to the widest range
        d.onMouseDrag(0, 0, -100, -100, {});
    // A pixel pans by 0.005 of the range, so this asks for 400 * 400 * 0.005 = 800 dB and the
    // center stops at its limit of 60.
    d.onMouseDrag(0, 0, 0, 400, {});
    EXPECT_FLOAT_EQ(d.rangeDb(), 400);
    EXPECT_FLOAT_EQ(d.centerDb(), 60);
    // Half the range above the center would be 60 + 200 = 260, but the top edge is held at 80. The
    // bottom edge is not held here: 60 - 200 = -140.
    EXPECT_FLOAT_EQ(d.topDb(), 80);
    EXPECT_FLOAT_EQ(d.bottomDb(), -140);

    // Dragging right narrows the range until it stops at 25 dB.
    for (int i = 0; i < 20; ++i)
        d.onMouseDrag(0, 0, 1000, 0, {});
    EXPECT_FLOAT_EQ(d.rangeDb(), 25);
}

TEST(GainDisplay, EveryChangeOfAnIdleOrFrozenViewIsDrawn) {
    DisplayScene scene;
    GainDisplay& d = *scene.gains;
    const int h = static_cast<int>(designHeight);
    for (int i = 0; i < 40; ++i) // half a second of silence: idle
        d.onAnimate(1.0 / 60, 0);
    // Throws away the marks left by setting up and by the frames before idling, so that the next
    // check sees one idle frame alone.
    scene.takeDirty();
    d.onAnimate(1.0 / 60, 0);
    EXPECT_FALSE(scene.takeDirty());

    // The freeze button toggles and still starts a drag.
    EXPECT_EQ(d.onMouseClick(10, h - 10, varno::MouseButton::left, false, {}),
              varno::Click::startDrag);
    EXPECT_TRUE(d.frozen());
    EXPECT_TRUE(scene.takeDirty());

    // Frozen: nothing is stored.
    scene.feed(constant(64, 0), constant(64, 0), constant(64, -10), constant(64, 1));
    // 64 samples would have added two entries had the display not been frozen.
    d.onAnimate(0, 0);
    EXPECT_EQ(d.historyCount(), 0);
    EXPECT_FALSE(scene.takeDirty());
    EXPECT_EQ(scene.input->validPoints(), 0); // the strips still receive, when they next read
    scene.input->onAnimate(0, 0);

    // No animation step follows, so the drag itself has to ask for the redraw; a frozen display
    // gets no new data that would cause one.
    d.onMouseDrag(0, 0, 0, 30, {});
    EXPECT_TRUE(scene.takeDirty());
    // The fourth argument marks a double click, which resets the view when it lands outside the
    // freeze button.
    EXPECT_EQ(d.onMouseClick(200, 20, varno::MouseButton::left, true, {}), varno::Click::startDrag);
    EXPECT_FLOAT_EQ(d.centerDb(), GainDisplay::initialCenterDb);
    EXPECT_TRUE(scene.takeDirty()) << "the reset view";

    d.onMouseEnter();
    EXPECT_TRUE(scene.takeDirty()) << "the hover wash";
    d.onMouseMove(10, h - 10, 0, 0, {});
    EXPECT_TRUE(d.freezeButtonHovered());
    EXPECT_TRUE(scene.takeDirty());
    d.onMouseMove(31, h - 10, 0, 0, {}); // the hit area ends before 31 x scale
    EXPECT_FALSE(d.freezeButtonHovered());
    EXPECT_TRUE(scene.takeDirty());
    d.onMouseExit();
    EXPECT_TRUE(scene.takeDirty()) << "the wash goes";

    // The right mouse button works the freeze button as well, here releasing it.
    d.onMouseClick(10, h - 10, varno::MouseButton::right, false, {});
    EXPECT_FALSE(d.frozen());
}

} // namespace
} // namespace test
