/*
 * Checks the parameter types on their own and then inside a client. The first fixture, Parameters,
 * covers the mapping between plain and normalized values, clamping, rounding, printing and
 * parsing. The second, Editing, joins a client, a recording host and a listener, and follows edits
 * from the editor and changes from the host. Its expected logs show who was told, in which order,
 * and with which value.
 */
#include "client/small_client.h"
#include "support/parameter_text.h"
#include "support/recording_host.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace varno {
namespace {

using test::currentText;
using test::textAt;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view clipNames[] = {"OFF", "20 dB"};

// One parameter of each type, made anew for each test, so tests may change values and display
// digits freely.
struct Parameters : testing::Test {
    LinearFloatParameter linear{0, "Linear", "dB", -8, 8, 0};
    LogFloatParameter log{0, "Log", "Hz", 10, 1000, 100};
    LogFloatParameterEx logEx{0, "LogEx", "ms", 0, 9999, 9, 2, 1};
    PowFloatParameter pow{0, "Pow", "%", 10, 90, 20, 3};
    GainParameter gain{0, "Gain", 12, 0};
    IntegerParameter integer{0, "Integer", "", -2, 2, 1};
    EnumParameter choice{0, "Choice", clipNames, 7};
    BoolParameter toggle{0, "Toggle", true};
};

TEST_F(Parameters, EachMappingHasItsOwnMiddleAndInvertsExactly) {
    // The middles show the curves: log gives the geometric mean of 10 and 1000, which is 100, and
    // pow gives 10 + 80 * 0.5^3 = 20. The gain falls by 40 * log10(2), about 12.04 dB, from its
    // maximum of 12.
    const struct {
        FloatParameter& parameter;
        double middle;
    } cases[] = {{linear, 0}, {log, 100}, {logEx, 9}, {pow, 20}, {gain, 12 - 40 * std::log10(2)}};
    for (const auto& [parameter, middle] : cases) {
        SCOPED_TRACE(parameter.name());
        EXPECT_NEAR(parameter.fromNormalized(0.5), middle, 1e-9);
        for (const double x : {0.0, 0.1, 0.5, 0.9, 1.0})
            EXPECT_NEAR(parameter.toNormalized(parameter.fromNormalized(x)), x, 1e-9);

        EXPECT_EQ(parameter.toNormalized(-inf), 0);
        EXPECT_EQ(parameter.toNormalized(inf), 1);
        // NaN passes through the conversion unchanged; it is stopped where a value is set or
        // printed.
        EXPECT_TRUE(std::isnan(parameter.toNormalized(nan)));
    }
}

TEST_F(Parameters, TheHostCannotPushAValueOutOfRange) {
    const std::initializer_list<Parameter*> all = {&linear, &log,     &logEx,  &pow,
                                                   &gain,   &integer, &choice, &toggle};
    for (Parameter* parameter : all) {
        SCOPED_TRACE(parameter->name());
        // Comes before the other values, while the parameter is still at its default, which must
        // remain.
        parameter->setFromHost(nan);
        EXPECT_EQ(parameter->getForHost(), parameter->getNormalizedDefault());

        for (const double x : {1.7, -0.3, inf, -inf, 1e300}) {
            parameter->setFromHost(x);
            const double end = x > 0 ? 1 : 0;
            EXPECT_NEAR(parameter->getForHost(), end, 1e-12);
            EXPECT_EQ(currentText(*parameter), textAt(*parameter, end));
            // Printing clamps by itself, without the value having been stored.
            EXPECT_EQ(textAt(*parameter, x), textAt(*parameter, end));
        }
    }
}

TEST_F(Parameters, DiscreteValuesRoundHalfAwayFromZero) {
    // The plain value is 4 * x - 2. So 0.125 gives -1.5, which rounds to -2, and 0.375 gives -0.5,
    // which rounds to -1; adding a half and rounding down would give -1 and 0.
    const struct {
        double normalized;
        int expected;
    } cases[] = {{0.125, -2}, {0.126, -1}, {0.375, -1}, {0.624, 0}, {0.625, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(integer.fromNormalized(c.normalized), c.expected) << c.normalized;

    // The span from INT_MIN to INT_MAX is 2^32 - 1, too large for an int, so it can't be computed
    // in one.
    const IntegerParameter widest(0, "", "", INT_MIN, INT_MAX, 0);
    EXPECT_EQ(widest.fromNormalized(0), INT_MIN);
    EXPECT_EQ(widest.fromNormalized(1), INT_MAX);
    // With a range of zero width there is nothing to divide by, and the position is 0.
    EXPECT_EQ(IntegerParameter(0, "", "", 3, 3, 3).getNormalized(), 0);
    EXPECT_EQ(choice.value(), 1) << "the default is clamped to the last choice";
}

TEST_F(Parameters, PrintTheirValues) {
    pow.setDisplayDigits(0);
    // Values just below zero print without a minus sign: linear at 0.49999 is -0.00016, and the
    // gain at 0.501 is about -0.006 dB. NaN prints as the first choice, or as "no".
    const struct {
        const Parameter& parameter;
        double normalized;
        const char* expected;
    } cases[] = {
        {linear, 0.25, "-4.00"}, {linear, 0.49999, "0.00"}, {pow, 0.5, "20"},
        {gain, 1, "12.0"},       {gain, 0.501, "0.0"},      {gain, 0, "-inf"},
        {integer, 0, "-2"},      {choice, 0.4, "OFF"},      {choice, 0.5, "20 dB"},
        {choice, nan, "OFF"},    {toggle, 0.5, "yes"},      {toggle, nan, "no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textAt(c.parameter, c.normalized), c.expected) << c.parameter.name();
}

TEST_F(Parameters, ParseWhatTheUserTypes) {
    // Text without a number counts as plain 0, not as the default: "abc" gives the integer 0.5,
    // whereas its default of 1 would be 0.75. Out-of-range numbers go to the nearer end. Integers
    // may be hexadecimal and stop at the point, so 1.9 is 1 and gives (1 + 2) / 4 = 0.75. Numeric
    // text of 128 characters is refused, and names must match exactly, including case.
    const struct {
        const Parameter& parameter;
        std::string text;
        std::optional<double> expected;
    } cases[] = {
        {linear, " 4.0 dB", 0.75},
        {linear, "", 0.5},
        {linear, "99", 1},
        {linear, "nan", {}},
        {linear, std::string(127, '0'), 0.5},
        {linear, std::string(128, '0'), {}},
        {log, "-5", 0},
        {logEx, "-5", 0},
        {gain, "-inf", 0},
        {integer, "-0x1", 0.25},
        {integer, "1.9", 0.75},
        {integer, "abc", 0.5},
        {integer, "99999999999", 1},
        {integer, std::string(128, '0'), {}},
        {choice, "20 dB", 1},
        {choice, "20 db", {}},
        {toggle, "no", 0},
        {toggle, "yes", 1},
        {toggle, "Yes", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parameter.normalizedValueFromString(c.text), c.expected) << c.text;
}

TEST_F(Parameters, AChoiceIsAlsoAnInteger) {
    // A cast follows the class hierarchy: it returns the same object for a base type and null for
    // an unrelated one.
    EXPECT_EQ(choice.as<IntegerParameter>(), &choice);
    EXPECT_EQ(integer.as<EnumParameter>(), nullptr);
    EXPECT_EQ(toggle.as<FloatParameter>(), nullptr);
}

/// The host and a listener write into one log, which so shows their order.
struct Editing : testing::Test, IParameterListener {
    // Declared before the client, and so destroyed after it.
    test::RecordingHost host;
    test::SmallClient client;

    void SetUp() override {
        client.setHostCommand(host);
        client.level().addListener(*this);
    }

    void onParameterChanged(Parameter& p) override { host.log.push_back("now " + currentText(p)); }
    void onBeginParameterEdit(Parameter&) override { host.log.emplace_back("grabbed"); }
    void onEndParameterEdit(Parameter&) override { host.log.emplace_back("released"); }
    void onBeginParameterHover(Parameter&) override { host.log.emplace_back("entered"); }
    void onEndParameterHover(Parameter&) override { host.log.emplace_back("left"); }
};

TEST_F(Editing, AGestureReachesTheHostAndThenTheListeners) {
    client.level().beginParamHover();
    client.level().beginParamEdit();
    client.level().setFromGUINormalized(0.25);
    client.level().setPlainFromGUI(150);
    client.level().endParamEdit();
    client.level().endParamHover();
    // The host hears of an edit before the listener does, and nothing at all of hovering. The
    // plain value 150 is clamped first, so both are told the maximum.
    EXPECT_THAT(host.log,
                ElementsAre("entered", "begin 0", "grabbed", "set 0 0.250000", "now 25.00",
                            "set 0 1.000000", "now 100.00", "end 0", "released", "left"));
}

TEST_F(Editing, DiscreteEditsReportTheValueThatWasStored) {
    client.steps().setFromGUINormalized(0.7);
    client.steps().setPlainFromGUI(-9);
    client.bypass().setPlainFromGUI(true);
    // The host gets the stored step, not the request: 0.7 snaps to 0.75, and -9 is clamped to 0.
    EXPECT_THAT(host.log, ElementsAre("set 1 0.750000", "set 1 0.000000", "set 2 1.000000"));
    EXPECT_EQ(client.steps().value(), 0);
    EXPECT_TRUE(client.bypass().value());
}

TEST_F(Editing, NanIsNoEdit) {
    client.level().setFromHost(nan);
    client.level().setPlainFromGUI(nan);
    client.level().setFromGUINormalized(nan);
    client.steps().setFromGUINormalized(nan);
    // The fixture listens to the level, so even a change that bypassed the host would show up
    // here.
    EXPECT_THAT(host.log, IsEmpty());
}

TEST_F(Editing, TheHostWaitsUntilTheLastGestureHasEnded) {
    client.level().beginParamEdit();
    client.level().beginParamEdit();
    client.level().endParamEdit();
    host.log.clear();

    // One of two gestures is still open, so the host's value is dropped, not kept for later: no
    // "now 10.00" follows once the gesture ends.
    client.setParameterFromHost(0, 0.1f);
    EXPECT_EQ(client.level().value(), 50);
    client.level().endParamEdit();
    client.setParameterFromHost(0, 0.75f);
    client.level().removeListener(*this);
    client.setParameterFromHost(0, 1);
    // A change from the host reaches the listener but is not echoed back as a "set". The final
    // change to 1 leaves no trace, because the listener was removed before it.
    EXPECT_THAT(host.log, ElementsAre("end 0", "released", "now 75.00"));
}

} // namespace
} // namespace varno
