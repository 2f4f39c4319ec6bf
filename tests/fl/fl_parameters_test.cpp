/*
 * Exercises the path of parameter values between host and effect in both directions. Values come
 * in through exchangeParamValue as integers, float bits or fixed-point fractions, and edits from
 * the editor go out as reports in the unscaled form. The remaining tests check the floating-point
 * state during calls that set parameters and the texts that the host can ask for. The fixture
 * gives each test a fresh host and effect.
 */
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "effect/velmora_client.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include <xmmintrin.h>

namespace test {
namespace {

using varno::mallocNew;

constexpr int gain = 0;
constexpr int speed = 2;
constexpr int weighting = 5;
constexpr int saturation = 7;
constexpr int output = 16; // a fader down to minus infinity

// These combine by OR. Without the scaled flag, a float parameter takes the bits of a float and a
// discrete one takes a plain integer.
constexpr int set = 0x01;
constexpr int get = 0x02;
constexpr int scaled = 0x20;

// The interface has only an int for the value, so a float travels as its bit pattern: 3.0f becomes
// 0x40400000.
int bits(float x) {
    return std::bit_cast<int>(x);
}

class FLParameters : public testing::Test {
protected:
    explicit FLParameters(std::uint32_t version = 0x14000000) : host(version) {}

    varno::Client& effect() { return plug.client().client(); }
    // Each cast yields null for another kind, so the kinds are tried in turn. The last one is used
    // without a test, which needs a parameter that is neither float nor integer to be a bool.
    double plain(int index) {
        varno::Parameter& p = effect().param(index);
        if (auto* f = p.as<varno::FloatParameter>())
            return f->value();
        if (auto* i = p.as<varno::IntegerParameter>())
            return i->value();
        return p.as<varno::BoolParameter>()->value();
    }

    // The host must be declared first: members are destroyed in reverse order, so it outlives the
    // instance.
    FakeFLHost host;
    Instance plug{host, mallocNew<velmora::VelmoraClient>()};
};

class FLParametersOfAnOldHost : public FLParameters {
protected:
    // One below the fixture's default version, so the change of scale is tested right at its
    // boundary.
    FLParametersOfAnOldHost() : FLParameters(0x13FFFFFF) {}
};

TEST_F(FLParameters, TakesValuesInTheirOwnTermsOrScaled) {
    // Full scale is 1 << 30, so 1 << 29 is one half, which rounds a switch on, and one less leaves
    // it off. A scaled value is answered with its decoded form, an unscaled one with the number as
    // sent: weighting given 9 stores 2 yet answers 9.
    const struct {
        int index;
        int value;
        int flags;
        double expectedPlain;
        int expectedAnswer;
    } cases[] = {
        {gain, bits(3.0f), set, 3.0, bits(3.0f)},
        {saturation, 1 << 29, set | scaled, 1, 1},
        {saturation, (1 << 29) - 1, set | scaled, 0, 0},
        {saturation, 5, set, 1, 5},
        {saturation, 0, set, 0, 0},
        {weighting, 1 << 30, set | scaled, 2, 2},
        {weighting, 1, set, 1, 1},
        // Out of range, scaled or not, ends at the nearest end.
        {weighting, -(1 << 30), set | scaled, 0, 0},
        {weighting, 0x7FFFFFFF, set | scaled, 2, 2},
        {weighting, 9, set, 2, 9},
        {gain, bits(-INFINITY), set, -9.3f, bits(-INFINITY)},
        {gain, bits(1e30f), set, 9.3f, bits(1e30f)},
        {output, bits(-INFINITY), set, -INFINITY, bits(-INFINITY)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plug.exchange(c.index, c.value, c.flags), c.expectedAnswer) << c.index;
        EXPECT_EQ(plain(c.index), c.expectedPlain) << c.index << " " << c.value;
    }
}

TEST_F(FLParametersOfAnOldHost, ScalesBy2To16) {
    // Full scale is 65536 here, so 32768 is exactly one half and turns the switch on.
    plug.exchange(saturation, 32768, set | scaled);
    EXPECT_EQ(plain(saturation), 1);
    plug.exchange(saturation, 32767, set | scaled);
    EXPECT_EQ(plain(saturation), 0);
}

TEST_F(FLParameters, IgnoresNaNAndClampsScaledFloats) {
    plug.exchange(gain, bits(3.0f), set);
    // NaN has no nearest end, so unlike infinity it leaves the earlier 3.0 in place.
    plug.exchange(gain, bits(NAN), set);
    EXPECT_EQ(plain(gain), 3.0);

    auto& speedParameter = *effect().param(speed).as<varno::FloatParameter>();
    plug.exchange(speed, -5, set | scaled);
    EXPECT_EQ(plain(speed), speedParameter.min());
    // This is nearly twice full scale. The result is compared as float because the scaled
    // conversion may not land on the maximum to the last bit of a double.
    plug.exchange(speed, 0x7FFFFFFF, set | scaled);
    EXPECT_FLOAT_EQ(static_cast<float>(plain(speed)), static_cast<float>(speedParameter.max()));
}

TEST_F(FLParameters, ReadsAnswerPlainValuesAndBadIndicesAnswerTheValue) {
    const double current = plain(speed);
    // The scaled flag has no say in reading: the answer is the plain value in float bits.
    EXPECT_EQ(plug.exchange(speed, 0, get | scaled), bits(static_cast<float>(current)));
    EXPECT_EQ(plug.exchange(weighting, 0, get), static_cast<int>(plain(weighting)));
    EXPECT_EQ(plug.exchange(20, 1234, set), 1234);
    EXPECT_EQ(plug.exchange(-1, 1234, get), 1234);
    // Neither set nor read: the decoded value comes back.
    EXPECT_EQ(plug.exchange(weighting, 1 << 30, scaled), 2);
    EXPECT_EQ(plug.exchange(gain, 77, 0), 77);
}

// What the host records from an edit, it later sends back unscaled: that must land on the value
// that the user set.
TEST_F(FLParameters, EditsReachTheHostInTheFormThatReadsUse) {
    auto& g = *effect().param(gain).as<varno::FloatParameter>();
    auto& w = *effect().param(weighting).as<varno::IntegerParameter>();
    auto& s = *effect().param(saturation).as<varno::BoolParameter>();
    g.setPlainFromGUI(-4.5);
    w.setPlainFromGUI(2);
    s.setPlainFromGUI(true);
    // One report per edit, in order: float bits, an integer, and 1 for true.
    EXPECT_EQ(host.reports, (std::vector<FakeFLHost::Report>{
                                {gain, bits(-4.5f)}, {weighting, 2}, {saturation, 1}}));

    // Moves the three parameters away first, so that replaying the early reports has something to
    // restore.
    g.setPlainFromGUI(1.0);
    w.setPlainFromGUI(0);
    s.setPlainFromGUI(false);
    // The first three reports are copied before the loop, so it does not depend on the host's
    // vector, which later reports can reallocate.
    for (const FakeFLHost::Report& report :
         std::vector(host.reports.begin(), host.reports.begin() + 3))
        plug.exchange(report.index, report.value, set);
    EXPECT_FLOAT_EQ(static_cast<float>(g.value()), -4.5f);
    EXPECT_EQ(w.value(), 2);
    EXPECT_TRUE(s.value());
}

// Each entry that sets a parameter runs our arithmetic under our floating-point state, whatever
// the host's, and hands the host's back.
TEST_F(FLParameters, HostEntriesRunInOurFloatingPointState) {
    struct StateProbe final : varno::IParameterListener {
        // The listener runs inside the call that changes the parameter, so it sees the control
        // register as our code has it at that moment.
        void onParameterChanged(varno::Parameter&) override { states.push_back(_mm_getcsr()); }
        std::vector<unsigned> states;
    } probe;
    varno::Parameter& g = effect().param(gain);
    g.addListener(probe);

    MemoryStream saved;
    // The last argument is 1 to save and 0 to load. Saving comes before the probe's state is set
    // up, so the three calls that follow are the ones that change the gain.
    plug->table->transferState(plug.operator->(), &saved, 1);
    const unsigned hostState = _mm_getcsr();
    _mm_setcsr(0x1F80 | 0x6000); // exceptions masked, rounding toward zero, denormals kept
    plug.exchange(gain, bits(-2.0f), set);
    plug.command(varno::FLPCommand::selectPreset, 0);
    plug->table->transferState(plug.operator->(), &saved, 0);
    const unsigned after = _mm_getcsr();
    // The usual state returns before any assertion, so the test framework does not run with
    // rounding toward zero.
    _mm_setcsr(hostState);
    g.removeListener(probe);

    // The mask drops the six sticky exception flags, which arithmetic may raise. 0x7F80 is the
    // state set above; the 0x9FC0 below has exceptions masked, rounding to nearest, and denormals
    // flushed both as results and as inputs.
    EXPECT_EQ(after & 0xFFC0, 0x7F80u);
    ASSERT_EQ(probe.states.size(), 3u);
    for (unsigned state : probe.states)
        EXPECT_EQ(state & 0xFFC0, 0x9FC0u) << std::hex << state;
}

TEST_F(FLParameters, NamesValueTextsAndPresetNames) {
    plug.exchange(gain, bits(3.0f), set);
    const auto text = [&](int section, int index) {
        // The buffer starts full of marks. A call that writes a text ends it with a null, where
        // the result is cut; a call that writes nothing leaves no null, so all 256 marks come
        // back.
        std::string buffer(256, '#');
        plug->table->fillNameText(plug.operator->(), section, index, 0, buffer.data());
        return buffer.substr(0, buffer.find('\0'));
    };
    EXPECT_EQ(text(0, gain), "Gain");
    EXPECT_EQ(text(0, 19), "Dry Mix");
    const std::string gainText = text(1, gain);
    // Only the start and the unit are fixed, so the number of decimals may change, but no space
    // may stand between them.
    EXPECT_EQ(gainText.substr(0, 3), "3.0");
    EXPECT_EQ(gainText.substr(gainText.size() - 2), "dB");
    EXPECT_EQ(gainText.find(' '), std::string::npos);
    EXPECT_EQ(text(6, 0), std::string(effect().presetBank().presetName(0).view()));

    const std::string untouched(256, '#');
    // Index 20 is one past the last parameter. It and the other requests that name nothing must
    // leave the host's buffer alone.
    EXPECT_EQ(text(0, 20), untouched);
    EXPECT_EQ(text(1, -1), untouched);
    EXPECT_EQ(text(6, effect().presetBank().numPresets()), untouched);
    EXPECT_EQ(text(2, 0), untouched);
}

} // namespace
} // namespace test
