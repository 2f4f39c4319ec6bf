/*
 * Feeds steps to the envelope and gain smoothers and compares what comes out with values worked
 * out by hand or from the exponential law. The local `after` helpers return only the last value of
 * a run, and the smoother keeps its state from one run to the next, so the order of the
 * expectations matters.
 */
#include "dsp/envelope_blamp.h"
#include "dsp/gain_smoother.h"
#include "dsp/gamma_env.h"

#include <gmock/gmock.h>

#include <limits>
#include <vector>

namespace halvex {
namespace {

using testing::FloatNear;
using testing::Pointwise;

TEST(GammaEnv, RisesInItsAttackTimeAndFallsInItsReleaseTime) {
    for (const double rate : {8000.0, 192000.0}) {
        GammaEnv envelope;
        envelope.initialize(rate, 0.01f, 0.1f);
        // Times add up over the calls: the rise is read after 2, 10 and 60 ms, the fall after 20
        // and 100 ms.
        const auto after = [&](double seconds, float input) {
            float output = 0;
            for (int n = 0; n < seconds * rate; ++n)
                output = envelope.process(input);
            return output;
        };
        EXPECT_LT(after(0.002, 1), 0.5f);
        EXPECT_GT(after(0.008, 1), 0.95f);
        EXPECT_NEAR(after(0.05, 1), 1, 1e-4);
        EXPECT_GT(after(0.02, 0), 0.5f);
        EXPECT_LT(after(0.08, 0), 0.05f);
    }
}

TEST(EnvelopeBLAMP, TimesBecomeCoefficientsUpToTheLastOne) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The extremes have exact answers: a time of 0 gives 1 and an infinite one gives 0. Nine
    // values leave one over for a loop that works in fours or eights.
    std::vector<float> times = {0, inf, 0.001f, 1, 0.5f, 2, 0.1f, 4, 0.002f};
    std::vector<float> expected;
    expected.reserve(times.size());
    for (const double seconds : times)
        expected.push_back(static_cast<float>(-std::expm1(-1 / (1000 * seconds))));

    timesToCoefficients(times, 1000);
    EXPECT_THAT(times, Pointwise(FloatNear(6e-8f), expected));
}

TEST(EnvelopeBLAMP, FollowsThreeSamplesLateAndRoundsOnlyTheCorners) {
    const std::vector<float> input = {8, 8, 8, 8, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f};
    // At a rate of 1 the coefficient is 1 - exp(-1 / time), so this time gives 1 - 0.5 = 0.5 and
    // the release below gives 1 - 0.75 = 0.25.
    std::vector<float> attack(input.size(), -1 / std::log(0.5f));   // half the way each sample
    std::vector<float> release(input.size(), -1 / std::log(0.75f)); // a quarter

    EnvelopeBLAMP envelope;
    envelope.initialize(1, 0);
    std::vector<float> output;
    envelope.nextBuffer(input, attack, release, [&](std::size_t, float y) { output.push_back(y); });

    // The follower goes 4, 6, 7, 7.5, 5.5, 4; turning round changes its slope by 2 * 8 * 0.25.
    constexpr float outer = 4.0f / 3840;
    // About 0.249, so the rounded corner peaks at 7.749.
    constexpr float inner = 4.0f * 239 / 3840;
    const std::vector<float> expected = {
        0, 0, 0, 4, 6 + outer, 7 + inner, 7.5f + inner, 5.5f + outer, 4};
    EXPECT_THAT(output, Pointwise(FloatNear(1e-6f), expected));
}

TEST(GainSmoother, GlidesWithItsTimeConstantAndArrivesAtSilence) {
    GainSmoother smoother;
    // The time constant is 40 samples, after which a step to 1 has reached 1 - 1/e, about 0.632.
    smoother.initialize(1000, 0.04f);
    const auto after = [&](int samples, float target) {
        float gain = 0;
        smoother.glideTo(target, [&](auto nextGain) {
            for (int n = 0; n < samples; ++n)
                gain = nextGain();
        });
        return gain;
    };
    EXPECT_NEAR(after(40, 1), 1 - std::exp(-1), 1e-6);
    const float settled = after(1000, 1);
    EXPECT_NEAR(settled, 1, 1e-5);
    // Once settled the gain must not creep, so this is an exact comparison.
    EXPECT_EQ(after(1000, 1), settled);
    EXPECT_EQ(after(1000, 0), 0);
}

} // namespace
} // namespace halvex
