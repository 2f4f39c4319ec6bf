/*
 * Checks what the effect sounds like, against fixed levels and against a plain reference
 * calculation. errorAgainstReference carries the comparison tests: for each block it reads the
 * effect's parameters, passes them with the same input to the reference, then runs the effect and
 * finally measures the difference. The tests vary the preset, rate, automation, silence and block
 * lengths around it. The last two need no reference: one compares the effect with itself under
 * different block cuts, the other works out levels by hand.
 */
#include "client/discrete_parameter.h"
#include "effect/instance.h"
#include "support/reference_engine.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora {
namespace {

using test::Instance;
using test::Signal;
using test::StereoSignal;

// The largest error allowed against the reference. As an amplitude ratio, -70 dB is about 0.0003.
constexpr double matchDb = -70;

TEST(Sound, EveryPresetHasItsKnownLevels) {
    struct Levels {
        float peakDb, rmsDb;
    };
    // From a calculation outside this repository. The last row is "More Dynamics" with the
    // loudness weighting and some dry signal.
    const struct {
        int preset;
        Levels at44100, at96000;
        bool withDry = false;
    } rows[] = {
        {0, {-4.077f, -20.847f}, {-4.148f, -20.856f}},
        {1, {0.192f, -17.058f}, {0.181f, -17.046f}},
        {2, {-5.607f, -23.857f}, {-5.861f, -23.875f}},
        {3, {0.958f, -16.861f}, {0.914f, -16.778f}},
        {4, {-2.964f, -19.483f}, {-3.071f, -19.528f}},
        {5, {6.724f, -12.969f}, {6.736f, -12.921f}},
        {6, {-5.161f, -21.812f}, {-5.149f, -21.848f}},
        {7, {-1.636f, -19.681f}, {-1.572f, -19.648f}},
        {8, {-4.266f, -22.767f}, {-4.339f, -22.786f}},
        {9, {-0.963f, -18.211f}, {-0.853f, -18.097f}},
        {1, {1.671f, -15.565f}, {1.708f, -15.535f}, true},
    };
    for (const double rate : {44100, 96000}) {
        const StereoSignal input = test::stereoDrums(rate, 2);
        for (const auto& row : rows) {
            // Each row gets a new instance, so the changes made for the dry row cannot reach
            // another one.
            const Instance effect(rate, row.preset);
            if (row.withDry) {
                // Both values are normalized positions: 0.5 is the middle of the three weightings,
                // Loudness, and 0.25 is a point on the fader, not a level in decibels.
                effect->setParameterFromHost(paramWeighting, 0.5f);
                effect->setParameterFromHost(paramDryMix, 0.25f);
            }
            const Signal output = effect.render(input).left;
            const Levels expected = rate == 44100 ? row.at44100 : row.at96000;
            EXPECT_NEAR(test::peakDb(output), expected.peakDb, 0.02) << rate << ", " << row.preset;
            EXPECT_NEAR(test::rmsDb(output), expected.rmsDb, 0.02) << rate << ", " << row.preset;
        }
    }
}

// Translates the current parameters into the reference's settings. The casts are unchecked, so
// each index has to match the type of the parameter there. Parameters 8 to 15 and 18 are not
// passed on, yet the automation test moves them too; it therefore also demands that they leave the
// sound unchanged.
reference::Controls controlsOf(const Instance& effect) {
    const auto number = [&](int i) {
        return static_cast<varno::FloatParameter&>(effect->param(i)).value();
    };
    const auto choice = [&](int i) {
        return static_cast<varno::EnumParameter&>(effect->param(i)).value();
    };
    return {.gainDb = number(0),
            .gainMul = choice(1),
            .speedMs = number(2),
            .relRatio = number(3),
            .gainClip = choice(4),
            .weighting = choice(5),
            .detectorBassDb = number(6),
            .saturation = static_cast<varno::BoolParameter&>(effect->param(7)).value(),
            .outputDb = number(16),
            .amountPercent = number(17),
            .dryMixDb = number(19)};
}

/// Runs the effect beside the plain calculation and returns the worse channel's error in dB.
/// `prepareBlock` may move parameters, and returns the next block's length.
template <class PrepareBlock>
double errorAgainstReference(const Instance& effect, double rate, StereoSignal signal,
                             PrepareBlock prepareBlock) {
    // Covers the reference as well, so that both calculations run under the same floating-point
    // setting.
    const varno::ScopedFPControl floatingPoint;
    reference::Engine yardstick(rate);
    StereoSignal expected;
    for (std::size_t start = 0; start < signal.left.size();) {
        // Called once per block and before controlsOf, so that the reference and the effect both
        // see the moved parameters. The last block is cut to what is left of the signal.
        const auto count = std::min<std::size_t>(prepareBlock(), signal.left.size() - start);
        const std::span left(&signal.left[start], count);
        const std::span right(&signal.right[start], count);

        // The reference has to go first, because effect.process overwrites the same samples in
        // place.
        const reference::Piece piece = yardstick.process(controlsOf(effect), left, right);
        expected.left.insert(expected.left.end(), piece.left.begin(), piece.left.end());
        expected.right.insert(expected.right.end(), piece.right.begin(), piece.right.end());
        effect.process(left, right);
        start += count;
    }
    const double leftDb = test::errorDb(signal.left, expected.left);
    const double rightDb = test::errorDb(signal.right, expected.right);
    // Keeps a NaN from either channel: a NaN on the right is returned by the first test, and one
    // on the left makes the comparison false and is returned as leftDb. The caller's EXPECT_LT
    // then fails.
    return std::isnan(rightDb) || rightDb > leftDb ? rightDb : leftDb;
}

/// Drums on the left; on the right, noise that comes in bursts.
StereoSignal drumsAndBursts(double rate, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    Signal bursts = test::noise(frames);
    // Switches every seventh of a second, starting with the quiet part. At 48000 Hz, samples 0 to
    // 6857 are scaled by 0.001 and those from 6858 on by 0.3.
    for (int n = 0; n < frames; ++n)
        bursts[n] *= static_cast<int>(n * 7 / rate) % 2 ? 0.3f : 0.001f;
    return {test::drumPattern(rate, frames), bursts};
}

TEST(Sound, EveryPresetMatchesThePlainCalculation) {
    const StereoSignal input = drumsAndBursts(48000, 1.5);
    for (int preset = 0; preset < 10; ++preset) {
        const Instance effect(48000, preset);
        EXPECT_LT(errorAgainstReference(effect, 48000, input, [] { return 512; }), matchDb)
            << preset;
    }
}

TEST(Sound, MatchesThePlainCalculationAtAnyRate) {
    // Includes fractional rates; 50000.5 lies between 50000 and 50001 Hz, where the reported
    // latency jumps.
    for (const double rate : {1000.0, 11025.3, 44100.0, 50000.5, 96000.0, 192000.0, 768000.0}) {
        const Instance effect(rate, 7); // the slowest envelope, where rounding tells the most
        // Brings in the dry signal, so a delay that is wrong at one of the rates shows up as an
        // error.
        effect.setPlain(paramDryMix, -12);
        EXPECT_LT(errorAgainstReference(effect, rate, drumsAndBursts(rate, 1), [] { return 509; }),
                  matchDb)
            << rate;
    }
}

TEST(Sound, MatchesThePlainCalculationUnderAutomationOfEveryParameter) {
    for (unsigned seed = 0; seed < 4; ++seed) {
        // The seed is fixed and printed on failure, so a failing run can be repeated.
        std::mt19937 random(seed);
        const Instance effect(44100, 1);
        const auto automate = [&] {
            // Beyond both ends, so that the extremes come up often.
            std::uniform_real_distribution<float> position(-0.2f, 1.2f);
            const auto index = static_cast<int>(random() % effect->numParams());
            effect->setParameterFromHost(index, position(random));
            // Gives 0 to 512. A length of 0 moves a parameter without any audio in between, so
            // several can change before the next sample.
            return random() % 513;
        };
        EXPECT_LT(errorAgainstReference(effect, 44100, drumsAndBursts(44100, 3), automate), matchDb)
            << seed;
    }
}

TEST(Sound, MatchesThePlainCalculationIntoSilenceAndOutAgain) {
    constexpr double rate = 8000;
    StereoSignal input = test::stereoDrums(rate, 5);
    // The end pointers are exclusive. The right channel comes back at sample 30000, after 3.25
    // seconds of silence, and the left one at 36000, so the effect has to wake up for a single
    // channel.
    std::fill(&input.left[4000], &input.left[36000], 0.0f);
    std::fill(&input.right[4000], &input.right[30000], 0.0f);
    for (const float clip : {0.0f, 1.0f}) {
        const Instance effect(rate, 5);
        effect->setParameterFromHost(paramGainClip, clip);
        EXPECT_LT(errorAgainstReference(effect, rate, input, [] { return 100; }), matchDb);
    }
}

TEST(Sound, IsTheSameHoweverTheHostCutsItsBlocks) {
    const StereoSignal input = drumsAndBursts(48000, 0.6);
    const StereoSignal expected = Instance(48000, 3).render(input, 512);
    for (const std::size_t block : {1, 7, 32, 511, 4096}) {
        const StereoSignal output = Instance(48000, 3).render(input, block);
        // Other cuts may differ by rounding, hence a tolerance instead of equality.
        EXPECT_LT(test::errorDb(output.left, expected.left), -110) << block;
    }

    StereoSignal unsplit = input;
    Instance(48000, 3).process(unsplit.left, unsplit.right, true);
    // One uncut call has to give exactly the samples that blocks of 512 gave.
    EXPECT_EQ(unsplit, expected);
}

TEST(Sound, LevelControlsDoWhatTheySay) {
    constexpr double closed = -std::numeric_limits<double>::infinity();
    // The tone peaks at 0 dB, and with these settings the processed signal comes out 1 dB lower
    // while the dry one does not. Amount scales the faders' decibels: 6 dB at 50 % is 3 dB, so the
    // second row expects -1 + 3 = 2. Saturation multiplies the peak by 1.07.
    const struct {
        double outputDb, dryMixDb, amount;
        bool saturation;
        double expectedDb;
    } rows[] = {
        {0, closed, 100, false, -1},
        {6, closed, 50, false, 2},
        {0, closed, 100, true, -1 + test::toDb(1.07)},
        {closed, -6, 100, false, -6},
        {12, closed, 0, false, -1}, // a closed fader stays closed at 0 %
        {closed, -40, 0, false, 0}, // and any other one goes to 0 dB
    };
    for (const auto& row : rows) {
        const Instance effect(48000);
        effect.setPlain(paramOutput, row.outputDb);
        effect.setPlain(paramDryMix, row.dryMixDb);
        effect.setPlain(paramAmount, row.amount);
        effect->setParameterFromHost(paramSaturation, row.saturation);

        Signal tone = test::sine(100, 48000, 48000);
        effect.process(tone, {}); // in mono, where the dry signal must not count twice
        // Measures the last tenth of a second, ten periods of the tone, once the levels have had
        // 0.9 seconds to settle.
        EXPECT_NEAR(test::peakDb(std::span(tone).last(4800)), row.expectedDb, 0.01) << &row - rows;
    }
}

} // namespace
} // namespace velmora
