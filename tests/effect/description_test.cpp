/*
 * Pins down what a host or a saved project can observe of the effect: identifiers, state size,
 * channel layouts, parameter texts and defaults, preset settings and reported latency. The
 * expectations are literal tables in parameter or preset order, so a changed range, text format or
 * order shows up as a differing row. The texts come from textAt, which is given a normalized
 * position. The latency test alone processes audio, through an Instance; the others ask a client
 * directly.
 */
#include "effect/instance.h"
#include "support/parameter_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using test::textAt;

TEST(Description, KeepsTheIdentityThatProjectsFindItBy) {
    const VelmoraClient client;
    const varno::PluginInfo& info = client.pluginInfo();
    EXPECT_EQ(info.clapIdentifier, "com.halvex.Velmora");
    EXPECT_EQ(info.clapPresetFactoryIdentifier, "com.halvex.Velmora.factory");

    varno::Vec<std::uint8_t> state;
    client.presetBank().writeStateChunk(state);
    ASSERT_EQ(state.size(), 104u);
    // The end pointer is exclusive, so this compares bytes 12 to 15. The size assertion above has
    // to come first, because it keeps the indexing within the state.
    EXPECT_EQ(std::vector(&state[12], &state[16]), (std::vector<std::uint8_t>{0, 10, 1, 0}));

    ASSERT_EQ(client.legalIOs().size(), 2u);
    EXPECT_EQ(client.legalIOs()[0].numInputChannels, 1) << "mono comes first";
}

TEST(Description, ParametersAreWhatSavedAutomationExpects) {
    // Rows stand in parameter index order. The normalized defaults follow from the ranges: Speed
    // fits a logarithmic scale, where ln(2 / 0.1) / ln(30 / 0.1) gives 0.5252, and Oversampling's
    // 0.125 is one step of eight, as for the nine powers of two from x1 to x256.
    const struct {
        const char* line; // name, lowest, default, highest, unit
        double normalizedDefault;
    } rows[] = {
        {"Gain|-9.3|0.0|9.3|dB", 0.5},
        {"Gain Mul.|x1|x2|x3|", 0.5},
        {"Speed|0.1|2.0|30.0|ms", 0.5252},
        {"Rel. Ratio|0.4|2.0|10.0|", 0.5},
        {"Gain Clip|OFF|OFF|20 dB|", 0},
        {"Weighting|Flat|Loudness|Sybil|", 0.5},
        {"Detector Bass|-inf|-6.0|6.0|dB", 0.5012},
        {"Saturation|no|no|yes|", 0},
        {"Drive| 0| 0|100|%", 0},
        {"Sat. Curve|tube|bass|rect|", 0.4},
        {"Sat. Smooth|2.0|2.0|500.0|ms", 0},
        {"HP|10|10|900|Hz", 0},
        {"HP pre|no|yes|yes|", 1},
        {"LP|20|40000|60000|Hz", 0.9494},
        {"Mood|-100| 0|100|%", 0.5},
        {"LP pre|no|yes|yes|", 1},
        {"Output|-inf|0.0|12.0|dB", 0.5012},
        {"Amount| 0|100|100|%", 1},
        {"Oversampling|x1|x2|x256|", 0.125},
        {"Dry Mix|-inf|-inf|12.0|dB", 0},
    };
    const VelmoraClient client;
    ASSERT_EQ(client.numParams(), std::ssize(rows));
    for (int i = 0; i < client.numParams(); ++i) {
        const varno::Parameter& p = client.param(i);
        // The third field is read at the current position of an untouched client, while the check
        // below asks for the default itself, so both have to agree with the row.
        EXPECT_EQ(std::string(p.name()) + "|" + textAt(p, 0) + "|" + textAt(p, p.getNormalized()) +
                      "|" + textAt(p, 1) + "|" + std::string(p.label()),
                  rows[i].line);
        // The table gives four decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(p.getNormalizedDefault(), rows[i].normalizedDefault, 5e-5) << p.name();
        EXPECT_TRUE(p.isAutomatable());
    }
}

TEST(Description, EveryShownTextReadsBackAsItself) {
    const VelmoraClient client;
    for (int i = 0; i < client.numParams(); ++i) {
        const varno::Parameter& p = client.param(i);
        for (int step = 0; step <= 500; ++step) {
            const std::string text = textAt(p, step / 500.0);
            const std::optional<double> parsed = p.normalizedValueFromString(text);
            ASSERT_TRUE(parsed) << p.name() << " " << text;
            // Texts are compared instead of positions, because a shown text is rounded and many
            // positions can share it.
            ASSERT_EQ(textAt(p, *parsed), text) << p.name();
        }
    }
}

TEST(Description, PresetsShowTheirSettings) {
    // After the name come parameters 0 to 6, then 16 (Output) and 17 (Amount), as numbered in the
    // table of the parameter test.
    const char* expected[] = {
        "Default|0.0|x2|2.0|2.0|OFF|Flat|-6.0|0.0|100",
        "More Dynamics|7.4|x1|3.0|1.0|OFF|Flat|0.1|0.0|100",
        "Less Dynamics|-7.4|x1|3.0|1.0|OFF|Flat|0.1|0.0|100",
        "DRUMS Acoustic Gate|9.3|x3|3.2|0.4|OFF|Flat|-7.5|-8.9|40",
        "KICK Declick|-9.3|x2|0.1|0.4|OFF|Sybil|-18.1|2.2|100",
        "SNARE Piercing|6.0|x2|0.6|0.4|20 dB|Flat|-inf|0.0|100",
        "SNARE More Room|-5.0|x1|30.0|10.0|OFF|Flat|0.1|0.0|100",
        "SNARE Less Room|5.0|x1|30.0|10.0|OFF|Flat|0.1|0.0|100",
        "VOCALS Deesser|-6.0|x1|0.3|0.4|OFF|Sybil|0.1|0.0|100",
        "MASTER Clearer|4.0|x1|30.0|0.4|OFF|Flat|-2.6|0.0|100",
    };
    const VelmoraClient client;
    const varno::PresetBank& bank = client.presetBank();
    ASSERT_EQ(bank.numPresets(), std::ssize(expected));
    for (int preset = 0; preset < bank.numPresets(); ++preset) {
        // One client takes the presets in turn, so a listed setting left over from the preceding
        // preset would show up as a wrong column.
        bank.applyPreset(preset);
        std::string line = bank.presetName(preset).cString();
        for (const int i : {0, 1, 2, 3, 4, 5, 6, 16, 17})
            line.append("|").append(textAt(client.param(i), client.param(i).getNormalized()));
        EXPECT_EQ(line, expected[preset]);
    }
}

TEST(Description, TheReportedLatencyIsTheDelayOfTheDrySignal) {
    // The latency does not grow evenly with the rate: from 50000 to 50001 Hz it jumps from 643 to
    // 963 samples. The neighbouring rows hold that boundary in place.
    const struct {
        double rate;
        int latency;
    } rows[] = {{22050, 465},   {32000, 529},   {44100, 606},  {48000, 631},
                {50000, 643},   {50001, 963},   {88200, 1206}, {96000, 1256},
                {100000, 1282}, {176400, 2408}, {192000, 2507}};
    for (const auto& [rate, latency] : rows) {
        const test::Instance effect(rate);
        EXPECT_EQ(effect->latencySamples(rate), latency) << rate;

        // With Output at its lowest position, which is -inf, the dry signal is what remains, so
        // the highest sample marks its delay.
        effect.setPlain(paramDryMix, 0);
        effect->setParameterFromHost(paramOutput, 0);
        // The 3000 samples after the click leave room for the longest latency listed, 2507. At
        // 48000 Hz the click goes in at 24000 and has to come out at 24631.
        const int start = static_cast<int>(rate / 2);
        test::Signal click(start + 3000);
        click[start] = 1;
        effect.process(click, {});
        EXPECT_EQ(std::ranges::max_element(click) - click.begin(), start + latency) << rate;
    }
}

} // namespace
} // namespace velmora
