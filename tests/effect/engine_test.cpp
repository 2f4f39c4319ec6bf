/*
 * Checks how processing holds up over time: after resets, wild samples and long silence, within
 * its memory limits, and while another thread changes settings. Most of the tests render signals
 * through an Instance. The display test drives Engine itself, block by block beside the reference
 * engine, because it needs the signals that belong to each block. The thread test keeps rendering
 * in the background while the main thread swaps states, presets and listeners.
 */
#include "effect/instance.h"
#include "support/allocation_counter.h"
#include "support/reference_engine.h"
#include "support/threads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::Instance;
using test::Signal;
using test::StereoSignal;

constexpr float inf = std::numeric_limits<float>::infinity();

// Comparing with NaN gives false, so a NaN peak fails here just as an infinite one does, while a
// peak of -inf passes.
bool isFinite(const StereoSignal& signal) {
    return test::peakDb(signal.left) < inf && test::peakDb(signal.right) < inf;
}

TEST(Engine, AResetForgetsEverything) {
    const StereoSignal input = test::stereoDrums(44100, 0.3);
    // The dry signal is mixed in so that anything left over in its delay would be heard as well.
    const auto withDry = [](double rate) {
        Instance effect(rate, 4);
        effect.setPlain(paramDryMix, -6);
        return effect;
    };
    const StereoSignal expected = withDry(44100).render(input);

    // Covers a reset at the same rate, from a higher one and from a lower one.
    for (const double rateBefore : {44100, 192000, 8000}) {
        const Instance effect = withDry(rateBefore);
        // In blocks of 512, 5001 samples end with a short block of 393, so the reset does not
        // follow a whole block.
        effect.render({test::noise(5001, 1), test::noise(5001, 2)});
        effect->resetFromHost(44100, 512, 2, 2);
        // The comparison is exact: the smallest remainder of the noise in any state that reaches
        // the output fails it.
        EXPECT_EQ(effect.render(input), expected) << rateBefore;
    }
}

TEST(Engine, RecoversFromOneWildSample) {
    const StereoSignal clean = test::stereoDrums(48000, 2);
    const Signal undisturbed = Instance(48000, 1).render(clean).left;

    // The last two values are finite, but their squares exceed the float range of about 3.4e38.
    for (const float wild : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e20f, -3e38f}) {
        // With render's blocks of 512 these are the first sample of the first block, one inside
        // the tenth block, and the last sample of that tenth block.
        for (const int position : {0, 5000, 5119}) {
            SCOPED_TRACE(testing::Message() << wild << " at " << position);
            StereoSignal input = clean;
            // The right channel alone is disturbed, so the left output shows whether the damage
            // spreads to the other channel.
            input.right[position] = wild;

            const StereoSignal output = Instance(48000, 1).render(input);
            EXPECT_TRUE(isFinite(output));
            EXPECT_LT(test::peakDb(output.right), 12);
            // Looks at the last quarter of a second, more than 1.6 seconds after the latest wild
            // sample. The level has to be back by then, though not each sample.
            EXPECT_NEAR(test::rmsDb(std::span(output.left).last(12000)),
                        test::rmsDb(std::span(undisturbed).last(12000)), 0.1);
        }
    }
}

TEST(Engine, NeitherProcessingNorAResetAtTheSameRateAllocates) {
    const Instance effect(48000, 1);
    StereoSignal signal = test::stereoDrums(48000, 0.2);
    signal.left[3000] = inf;
    Signal silence(3 * 48000);

    // Counting starts here, after the instance and the signals have made their own allocations.
    const test::AllocationCounter allocations;
    for (const float weighting : {0.0f, 0.5f, 1.0f}) {
        effect->setParameterFromHost(paramWeighting, weighting);
        // Works in place, so the second and third rounds process the output of the round before.
        effect.process(signal.left, signal.right);
        effect->resetFromHost(48000, 4096, 2, 2);
    }
    // Three seconds exceed the two after which the display test below expects the gain to rest, so
    // going to rest is covered too.
    effect.process(silence, {});
    EXPECT_EQ(allocations.calls(), 0u);
}

TEST(Engine, AnInstanceFitsInAQuarterOfAMegabyte) {
    const test::AllocationCounter allocations;
    const Instance effect(48000);
    // The lower bound shows that the counter saw the client being allocated; a count of zero would
    // pass the upper bound unnoticed.
    EXPECT_GT(allocations.bytes(), sizeof(VelmoraClient));
    EXPECT_LE(allocations.bytes(), 256u * 1000);
}

TEST(Engine, TheDisplaysSeeTheChainAndThenItsRest) {
    constexpr double rate = 8000;
    constexpr std::size_t block = 400;
    StereoSignal input = test::stereoDrums(rate, 3);
    std::fill(input.left.begin() + 4000, input.left.end(), 0.0f);
    std::fill(input.right.begin() + 4000, input.right.end(), 0.0f);

    // Instance::process sets this up for itself; here the engine is called directly, so the test
    // has to do it.
    const varno::ScopedFPControl floatingPoint;
    // Filled by position, so a member added or moved in Controls shifts these values. The
    // reference below names two settings and leaves the rest at its defaults, which have to mean
    // the same as the values here.
    const Controls controls = {6,  2,     2, 2,   true, halvex::WeightDistrib::loudness,
                               -6, false, 0, 100, -inf};
    const auto engine = varno::mallocNew<Engine>();
    engine->reset(rate);
    reference::Engine yardstick(rate);

    Signal outLeft(block);
    Signal outRight(block);
    for (std::size_t start = 0; start < input.left.size(); start += block) {
        const Stereo<const float> piece = {{&input.left[start], block},
                                           {&input.right[start], block}};
        engine->process(controls, piece, {outLeft, outRight});
        const DisplaySignals shown = engine->displaySignals({outLeft, outRight});

        const reference::Piece expected =
            yardstick.process({.gainDb = 6, .gainClip = 1}, piece.left, piece.right);
        ASSERT_EQ(test::largestDifference(shown.monoIn, expected.monoIn), 0) << start;
        ASSERT_LT(test::largestDifference(shown.monoOut, expected.monoOut), 1e-4) << start;
        ASSERT_LT(test::largestDifference(shown.levelDb, expected.levelDb), 1e-3) << start;
        ASSERT_LT(test::largestDifference(shown.gain, expected.gain), 1e-4) << start;
        // Checks both directions: the first gain of a block is exactly 1 from sample 20000 on and
        // differs from 1 before that. Silence starts at 4000, and 16000 samples are two seconds.
        // Both positions are multiples of 400, so they fall on block starts.
        ASSERT_EQ(shown.gain[0] == 1, start >= 4000 + 16000) << "rests after two seconds";
    }
}

TEST(EngineThreads, ProcessesWhileStatesPresetsAndListenersChange) {
    struct Widget final : varno::IParameterListener {
        void onParameterChanged(varno::Parameter&) override { ++changes; }
        // Atomic because the main thread reads it while the audio thread may be raising it.
        std::atomic<int> changes = 0;
    };

    const Instance effect(48000);
    const StereoSignal input = test::stereoDrums(48000, 0.01);
    // Declared after the effect and the input, so that the thread's destructor joins it before
    // they go away. The step gives 0.1 to 0.9 and then 0, so two successive calls differ and a
    // waiting listener gets a change.
    const std::jthread audio = test::repeatInBackground([&, step = 0]() mutable {
        effect->setParameterFromHost(paramGain, static_cast<float>(++step % 10) / 10);
        EXPECT_TRUE(isFinite(effect.render(input, 64)));
    });

    for (int round = 0; round < 100; ++round) {
        varno::Vec<std::uint8_t> state;
        // Saved before another preset is loaded, so that reading it back below has something to
        // restore.
        effect->presetBank().writeStateChunk(state);
        effect->presetBank().loadPreset(round % 10);
        EXPECT_TRUE(effect->presetBank().readStateChunk(state));

        Widget widget;
        effect->param(paramGain).addListener(widget);
        EXPECT_TRUE(test::eventually([&] { return widget.changes > 0; }));
        // The widget ends with this round, so it has to be taken off the parameter first.
        effect->param(paramGain).removeListener(widget);
    }
}

} // namespace
} // namespace velmora
