/*
 * Asks a hosted plug-in about its parameters through the CLAP params extension and checks the
 * answers. The helpers infoOf, textOf and parse wrap one extension call each, and the ids double
 * as indexes. Two tests look at descriptions and refusals, two at texts in both directions, and
 * the last sends values in. Plug-ins are made inside the tests, so no state passes from one test
 * to the next.
 */
#include "clap/hosted.h"
#include "effect/parameters.h"

#include <cmath>
#include <optional>

namespace test {
namespace {

using namespace velmora;

clap_param_info_t infoOf(const Hosted& plugin, std::uint32_t index) {
    clap_param_info_t info{};
    EXPECT_TRUE(plugin.call(&Params::get_info, index, &info));
    return info;
}

// `size` includes the terminating null, so 64 leaves room for 63 characters. The final conversion
// relies on that null being there.
std::string textOf(const Hosted& plugin, clap_id id, double value, std::uint32_t size = 64) {
    std::vector<char> display(size); // on the heap, where an overrun is seen
    EXPECT_TRUE(plugin.call(&Params::value_to_text, id, value, display.data(), size));
    return display.data();
}

// Empty when the plug-in refuses the text, so that a refusal can't pass for a parsed 0.
std::optional<double> parse(const Hosted& plugin, clap_id id, const std::string& text) {
    double value = 0;
    const bool isValid = plugin.call(&Params::text_to_value, id, text.c_str(), &value);
    return isValid ? std::optional(value) : std::nullopt;
}

TEST(ClapParams, AreDescribedInTheHostsUnits) {
    // In `flags`, 0x1 is stepped, 0x20 automatable, 0x8000 a change that goes through process()
    // and 0x10000 an enumeration. Stepped parameters count in whole steps instead of 0 to 1: "Gain
    // Mul." runs from 0 to 2 and starts at 1, shown as x2.
    const struct {
        clap_id id;
        const char* name;
        std::uint32_t flags;
        double max, defaultValue;
        const char* defaultText;
    } cases[] = {
        {paramGain, "Gain", 0x8020, 1, 0.5, "0.0 dB"},
        {paramGainMul, "Gain Mul.", 0x18021, 2, 1, "x2"},
        {paramSpeed, "Speed", 0x8020, 1, std::log(20) / std::log(300), "2.0 ms"},
        {paramRelRatio, "Rel. Ratio", 0x8020, 1, 0.5, "2.0"},
        {paramSaturation, "Saturation", 0x8021, 1, 0, "no"},
        {paramHPPre, "HP pre", 0x8021, 1, 1, "yes"},
        {paramOversampling, "Oversampling", 0x18021, 8, 1, "x2"},
        {paramDryMix, "Dry Mix", 0x8020, 1, 0, "-inf dB"},
    };
    const Hosted plugin;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(plugin.value(c.id), c.defaultValue, 1e-7) << "the same before any description";
        const clap_param_info_t info = infoOf(plugin, c.id);
        EXPECT_THAT(info, testing::FieldsAre(c.id, c.flags, nullptr, testing::StrEq(c.name),
                                             testing::StrEq(""), 0, c.max, plugin.value(c.id)));
        EXPECT_EQ(textOf(plugin, c.id, info.default_value), c.defaultText);
    }

    const HostedSmall other({});
    // Only the automatable bit 0x20 goes away, which leaves 0x8000 and the stepped bit 0x1.
    other.small.steps().nonAutomatable();
    EXPECT_EQ(infoOf(other, 1).flags, 0x8001u);
}

TEST(ClapParams, AnUnknownIdIsRefused) {
    const Hosted plugin;
    EXPECT_EQ(plugin.call(&Params::count), 20u);
    // Ids run from 0 to 19, so 20 is the first one past the end. The output pointers are null,
    // hence an id has to be refused before anything is written.
    for (const clap_id id : {20u, CLAP_INVALID_ID}) {
        EXPECT_FALSE(plugin.call(&Params::get_info, id, nullptr));
        EXPECT_FALSE(plugin.call(&Params::get_value, id, nullptr));
        EXPECT_FALSE(plugin.call(&Params::value_to_text, id, 0, nullptr, 8));
        EXPECT_FALSE(plugin.call(&Params::text_to_value, id, "1", nullptr));
    }
}

TEST(ClapParams, EveryTextSurvivesARoundTrip) {
    const Hosted plugin;
    for (std::uint32_t id = 0; id < plugin.call(&Params::count); ++id) {
        const clap_param_info_t info = infoOf(plugin, id);
        constexpr int steps = 1000;
        for (int step = 0; step <= steps; ++step) {
            // Texts are compared, not values, because a rounded text stands for a whole span of
            // values.
            const std::string text = textOf(plugin, id, info.max_value * step / steps);
            // A refused text becomes -1, which the range check below then reports.
            const double value = parse(plugin, id, text).value_or(-1);
            ASSERT_TRUE(value >= 0 && value <= info.max_value) << info.name << ": " << text;
            ASSERT_EQ(textOf(plugin, id, value), text) << info.name;
        }
    }
}

TEST(ClapParams, TextsAreCutToFitAndCheckedWhenRead) {
    const Hosted plugin;
    // Four bytes hold three characters and the null; one byte holds the null alone.
    EXPECT_EQ(textOf(plugin, paramGain, 0, 4), "-9.");
    EXPECT_EQ(textOf(plugin, paramGain, 0, 1), "");
    EXPECT_EQ(parse(plugin, paramWeighting, "Sybil"), 2);
    EXPECT_EQ(parse(plugin, paramAmount, "25 %"), 0.25);
    EXPECT_EQ(parse(plugin, paramWeighting, "Louder"), std::nullopt);
}

TEST(ClapParams, TheHostsValuesAreCutAndClamped) {
    const double nan = std::nan("");
    // A choice drops its fraction, so 0.9 gives 0, while a switch is on at 0.5 and off at 0.4.
    // Values such as 1e300 and -7 land on the nearer end. NaN gives the gain 0.5, its default.
    const struct {
        clap_id id;
        double sent, expected;
    } cases[] = {
        {paramWeighting, 2, 2},    {paramWeighting, 0.9, 0},    {paramWeighting, 1e300, 2},
        {paramWeighting, -7, 0},   {paramWeighting, nan, 1},    {paramSaturation, 0.5, 1},
        {paramSaturation, 0.4, 0}, {paramAmount, 0.125, 0.125}, {paramGain, 3, 1},
        {paramGain, nan, 0.5},     {paramOversampling, 7, 7},
    };
    for (const auto& c : cases) {
        const Hosted plugin;
        plugin.setValue(c.id, c.sent);
        EXPECT_EQ(plugin.value(c.id), c.expected) << c.id << " sent " << c.sent;
    }
}

} // namespace
} // namespace test
