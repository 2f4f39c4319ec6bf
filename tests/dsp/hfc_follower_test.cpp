/*
 * Checks the level detector from its parts to the whole: the loudness curve, the FFT weights made
 * from such curves, the readings for a sine and for silence, and last both outputs against a plain
 * reference calculation. The tests of levels go through `detect`, which starts a new detector each
 * time.
 */
#include "dsp/hfc_follower.h"

#include "dsp/loudness_contour.h"
#include "support/reference_engine.h"
#include "support/signals.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using test::Signal;
using velmora::reference::Levels;

// Feeds blocks of 100 samples and a shorter last one, so block edges do not depend on the input's
// length.
Levels detect(float rate, WeightDistrib weighting, float bassGain, std::span<const float> input) {
    HFCFollower detector;
    detector.initialize(rate);
    detector.setWeighting(weighting);
    Levels levels{Signal(input.size()), Signal(input.size())};
    for (std::size_t start = 0; start < input.size(); start += 100) {
        const std::size_t count = std::min<std::size_t>(100, input.size() - start);
        detector.nextBuffer(input.subspan(start, count),
                            std::span(levels.weighted).subspan(start, count),
                            std::span(levels.auxiliary).subspan(start, count), bassGain);
    }
    return levels;
}

TEST(LoudnessContour, FollowsThePublished80PhonCurveAndExtendsIt) {
    // 15 Hz must read the same as 20 Hz, 11250 Hz the mean of its neighbours, 88.55, and 22500 Hz
    // a value beyond the 12500 Hz one.
    const struct {
        float hz, soundPressureDb;
    } rows[] = {
        {20, 119.0f},          {100, 92.5f},   {1000, 80.0f}, {3150, 77.1f},
        {10000, 91.7f},        {12500, 85.4f}, {15, 119.0f},  {11250, (91.7f + 85.4f) / 2},
        {22500, 85.4f + 7.8f},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(equalLoudnessContourISO226(row.hz, 80) + 80, row.soundPressureDb, 0.06)
            << row.hz;
}

TEST(HFCFollower, WeightsHaveTheirShapeAndScale) {
    using enum WeightDistrib;
    // The sybil rows fall 20 dB an octave from +10 at 3000 Hz. At 16000 Hz that slope would give
    // about -38, but the weight stops at -30. The loudness row at 10000 Hz is 80 - 91.7 = -11.7.
    const struct {
        WeightDistrib distribution;
        int hz;
        double db;
    } rows[] = {
        {flat, 16000, 0},
        {sybil, 3000, 10},
        {sybil, 1500, -10},
        {sybil, 6000, -10},
        {sybil, 750, -30},
        {sybil, 16000, -30},
        {sybil, 125, 0},
        {loudness, 10000, -11.7},
        {loudness, 1000, 0},
        {loudness, 0, 0},
        {inverseLoudness, 10000, 11.7},
    };
    for (const auto& row : rows) {
        Signal weights(132, -1);
        HFCFollower::fillFFTWeights(weights, row.distribution, 256, 32000, 16); // 125 Hz a bin
        // The scale of 16 appears as its square root, so 0 dB is a weight of 4. Bins 0 to 128
        // carry weights; the three places after them must be overwritten with 0.
        EXPECT_NEAR(test::toDb(weights[row.hz / 125] / 4), row.db, 0.06) << row.hz;
        EXPECT_EQ(Signal(weights.begin() + 129, weights.end()), Signal(3));
    }
}

TEST(HFCFollower, ReadsAFullScaleSineAsZeroDbAndSilenceAsItsFloor) {
    // The reading must not depend on where in its cycle the sine starts.
    for (const double phase : {0.0, 1.0, 2.0}) {
        const Signal tone = test::sine(1000, 44100, 4000, phase);
        EXPECT_NEAR(detect(44100, WeightDistrib::flat, 0, tone).weighted.back(), -0.015, 0.002);
    }
    const Levels silent = detect(44100, WeightDistrib::loudness, 1, Signal(4000));
    EXPECT_NEAR(silent.weighted.back(), HFCFollower::silenceFloorDb, 0.002);
    EXPECT_NEAR(silent.auxiliary.back(), HFCFollower::silenceFloorDb, 0.002);
}

TEST(HFCFollower, BothLevelsMatchThePlainCalculation) {
    for (const float rate : {44100.0f, 96000.0f, 192000.0f}) {
        const Signal input = test::drumPattern(rate, static_cast<int>(0.3 * rate));
        for (int distribution = 0; distribution < 4; ++distribution) {
            // The reference takes the plain number, so the enumerators' order must agree with its
            // numbering.
            const Levels actual = detect(rate, WeightDistrib{distribution}, 0.7f, input);
            const Levels expected = velmora::reference::detect(rate, distribution, 0.7f, input);
            EXPECT_LT(test::largestDifference(actual.weighted, expected.weighted), 0.002);
            EXPECT_LT(test::largestDifference(actual.auxiliary, expected.auxiliary), 0.002);
        }
    }
}

} // namespace
} // namespace halvex
