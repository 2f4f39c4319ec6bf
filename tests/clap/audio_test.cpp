/*
 * Plays drum patterns and sine tones through a hosted plugin and checks the samples, return codes
 * and latency that come back. A Hosted instance arrives already started, so a case goes on with an
 * optional preset and channel layout, then activation, then either process() over a whole signal
 * or a hand-built Block passed to clap_plugin_t::process. Layouts are chosen while the plugin is
 * inactive. The sound is compared with the engine rendered directly, with an earlier run of the
 * same instance, or with a fresh copy of the input.
 */
#include "clap/hosted.h"
#include "effect/instance.h"
#include "support/allocation_counter.h"

#include <cmath>
#include <limits>

namespace test {
namespace {

using devhost::Audio;
using devhost::Block;
using testing::ElementsAre;

TEST(ClapAudio, IsTheEnginesOwnAtEveryRateBlockSizeAndLayout) {
    constexpr int frames = 20000;
    for (const double rate : {1000.0, 1234.5678, 44100.0, 45678.9, 192000.0, 768000.0}) {
        for (const int channels : {1, 2}) {
            for (const int block : {1, 37, 512, 1000, 16384}) {
                // With one channel, front() and back() are the same channel: the engine gets it on
                // both sides, and both comparisons below look at the same output.
                const Audio input = drums(rate, frames, channels);
                const StereoSignal expected = Instance(rate, 3).render(
                    {input.channels.front(), input.channels.back()}, block);

                Hosted plugin;
                ASSERT_TRUE(plugin.loadPreset("3") && plugin.selectChannels(channels));
                ASSERT_TRUE(plugin.activate(rate, block));
                const Audio output = plugin.process(input, block);

                SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " x " << block);
                EXPECT_EQ(largestDifference(output.channels.front(), expected.left), 0);
                EXPECT_EQ(largestDifference(output.channels.back(), expected.right), 0);
                // Two silent signals would also agree, so the output has to be audible. With two
                // channels this looks at the one whose input has half the level.
                EXPECT_GT(peakDb(output.channels.back()), -40);
            }
        }
    }
}

TEST(ClapAudio, ActivationReportsTheLatencyAndNothingElse) {
    Hosted plugin;
    EXPECT_EQ(plugin.call(&clap_plugin_latency_t::get), 0u);
    ASSERT_TRUE(plugin.activate(44100, 512));
    EXPECT_EQ(plugin.call(&clap_plugin_latency_t::get), 606u);
    // The log was emptied after the start, so this covers the activation alone.
    EXPECT_THAT(plugin.takeCalls(), ElementsAre("latency_changed"));
}

TEST(ClapAudio, AHostMayRestartThePluginOnHearingOfANewLatency) {
    Hosted plugin;
    double rate = 0;
    int restarts = 0;
    plugin.onCall = [&](const std::string&) {
        // Activating from inside the callback nests. If an unchanged rate reported its latency
        // again, this would recurse without end, so the assertion leaves the callback at the tenth
        // call.
        ASSERT_LT(++restarts, 10);
        EXPECT_TRUE(plugin.activate(rate, 512));
    };
    // The assignment happens before activate() is entered, so the callback restarts the plugin at
    // the new rate and not at the previous one.
    for (const double next : {44100, 44100, 48000})
        EXPECT_TRUE(plugin.activate(rate = next, 512));
    // The first 44100 moves the latency away from 0 and 48000 moves it again. The nested restarts
    // and the repeated 44100 change nothing, so they report nothing.
    EXPECT_EQ(restarts, 2);
}

TEST(ClapAudio, RefusesAnImpossibleActivationAndSurvivesTheExtremes) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    Hosted plugin;
    ASSERT_TRUE(plugin.activate(44100, 512));
    for (const double rate : {0.0, -48000.0, 1e-300, 1e300, infinity, std::nan("")})
        EXPECT_FALSE(plugin.activate(rate, 512)) << rate;
    // This block size is 2^31, one more than a signed 32-bit integer can hold.
    EXPECT_FALSE(plugin.activate(48000, 0x80000000));
    // Refused attempts leave the latency of the 44100 Hz activation in place.
    EXPECT_EQ(plugin.call(&clap_plugin_latency_t::get), 606u);

    for (const double rate : {1.0, 1e8}) {
        ASSERT_TRUE(plugin.activate(rate, 512));
        EXPECT_FALSE(std::isnan(peakDb(plugin.process(drums(48000, 2000), 512).channels[0])));
    }
}

TEST(ClapAudio, RefusesABlockThatDoesNotFitButTakesItsEvents) {
    const struct {
        const char* what;
        void (*spoil)(Hosted&, Block&);
    } cases[] = {
        {"too many frames", [](Hosted&, Block& b) { b.record.frames_count = 65; }},
        {"a negative count", [](Hosted&, Block& b) { b.record.frames_count = 0xFFFFFFFF; }},
        {"no input", [](Hosted&, Block& b) { b.record.audio_inputs_count = 0; }},
        {"two outputs", [](Hosted&, Block& b) { b.record.audio_outputs_count = 2; }},
        {"a mono output", [](Hosted&, Block& b) { b.record.audio_outputs->channel_count = 1; }},
        {"deactivated", [](Hosted& plugin, Block&) { plugin.deactivate(); }},
    };
    for (const auto& c : cases) {
        Hosted plugin;
        ASSERT_TRUE(plugin.activate(48000, 64));
        // One frame more than the activated maximum, so that the case with 65 frames still points
        // at real samples.
        Audio audio = drums(48000, 65);
        // Input and output share one buffer, so a refused block that wrote anything differs from a
        // fresh pattern.
        Block block(audio, audio);
        block.inEvents.events = {{.param_value = paramValueEvent(velmora::paramGain, 0.25)}};
        block.at(0, 64);
        c.spoil(plugin, block);

        // 0 is CLAP_PROCESS_ERROR. The audio is refused, yet the gain event in the same block must
        // still set the value.
        EXPECT_EQ(plugin.call(&clap_plugin_t::process, &block.record), 0) << c.what;
        EXPECT_TRUE(audio == drums(48000, 65)) << c.what;
        EXPECT_DOUBLE_EQ(plugin.value(velmora::paramGain), 0.25) << c.what;
    }
}

TEST(ClapAudio, ToleratesEarlyCallsAndEmptyBlocks) {
    Hosted plugin;
    clap_audio_buffer_t noSamples = {nullptr, nullptr, 2, 0, 0};
    // Zero frames, null channel data, no transport and no event lists. The same record is an error
    // before activation and gives CLAP_PROCESS_CONTINUE after it.
    const clap_process_t bare = {0, 0, nullptr, &noSamples, &noSamples, 1, 1, nullptr, nullptr};

    plugin.call(&clap_plugin_t::reset);
    EXPECT_EQ(plugin.call(&clap_plugin_t::process, &bare), 0);
    ASSERT_TRUE(plugin.activate(48000, 64));
    EXPECT_EQ(plugin.call(&clap_plugin_t::process, &bare), 1);
    plugin.call(&Params::flush, nullptr, nullptr);
}

TEST(ClapAudio, ResetAndReactivationForgetTheSound) {
    const Audio input = drums(48000, 3000);
    Hosted plugin;
    ASSERT_TRUE(plugin.loadPreset("1") && plugin.activate(48000, 256));
    const Audio first = plugin.process(input, 256);

    plugin.call(&clap_plugin_t::reset);
    EXPECT_TRUE(plugin.process(input, 256) == first);

    plugin.deactivate();
    // A run with another rate, layout and block size leaves different state behind. Back in the
    // first setup, the output must again equal the first run exactly.
    ASSERT_TRUE(plugin.selectChannels(1) && plugin.activate(96000, 3000));
    plugin.process(drums(96000, 3000, 1), 3000);
    plugin.deactivate();
    ASSERT_TRUE(plugin.selectChannels(2) && plugin.activate(48000, 256));
    EXPECT_TRUE(plugin.process(input, 256) == first);
}

TEST(ClapAudio, AutomationIsHeardWhileTheTransportIsNot) {
    constexpr int rate = 48000;
    constexpr int half = rate / 2;
    Audio input{rate, {sine(1000, rate, rate), sine(1000, rate, rate)}};
    Audio output = input;
    Hosted plugin;
    ASSERT_TRUE(plugin.activate(rate, half));

    Block block(input, output);
    plugin.call(&clap_plugin_t::process, block.at(0, half));

    // The fader's amplitude is the square of its position, so this takes 12 dB off.
    const double halved = plugin.value(velmora::paramOutput) / 2;
    // Half the position gives a quarter of the amplitude, and 20 * log10(0.25) is the -12.04 dB
    // expected below.
    block.inEvents.events = {{.param_value = paramValueEvent(velmora::paramOutput, halved)}};
    clap_event_transport_t farAway{};
    farAway.flags = ~0u;
    farAway.song_pos_seconds = std::numeric_limits<std::int64_t>::max();
    block.record.transport = &farAway;
    plugin.call(&clap_plugin_t::process, block.at(half, half));

    const std::span<const float> left = output.channels[0];
    // The last 4800 samples of each half are 100 whole periods of 1000 Hz, so phase does not sway
    // the level. The change has 19200 samples to settle before it is measured.
    EXPECT_NEAR(rmsDb(left.last(4800)) - rmsDb(left.first(half).last(4800)), -12.04, 0.02);
    EXPECT_EQ(input.channels[0], sine(1000, rate, rate));
}

TEST(ClapAudio, TheAudioThreadNeverAllocates) {
    Hosted plugin(varno::mallocNew<velmora::VelmoraClient>()); // where the counter can see it
    ASSERT_TRUE(plugin.activate(48000, 2000));
    Audio audio = drums(48000, 2000);
    Block block(audio, audio);
    block.inEvents.events.assign(
        1000, {.midi = {eventHeader<clap_event_midi_t>(CLAP_EVENT_MIDI), 0, {0x90, 60, 100}}});
    block.inEvents.events.push_back({.param_value = paramValueEvent(velmora::paramWeighting, 2)});
    // Room for the one event expected, so the list itself need not allocate while the counter
    // runs. The edit opened below supplies that event.
    block.outEvents.events.reserve(1);
    plugin.client().param(velmora::paramGain).beginParamEdit();

    const AllocationCounter allocations;
    plugin.call(&clap_plugin_t::process, block.at(0, 2000));
    plugin.call(&clap_plugin_t::reset);
    EXPECT_EQ(allocations.calls(), 0u);
    EXPECT_EQ(block.outEvents.events.size(), 1u);
}

} // namespace
} // namespace test
