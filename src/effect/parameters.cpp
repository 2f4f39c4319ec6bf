/*
 * Creates the effect's parameters with their ranges, defaults and display formats. Each helper of
 * the table allocates one kind of parameter and passes it to `add`, which checks its place before
 * taking it over. `makeParameters` lists them in the order of `ParamIndex`, then moves the
 * finished list out.
 */
#include "effect/parameters.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "core/fatal.h"

#include <initializer_list>
#include <limits>

namespace velmora {
namespace {

using namespace varno;

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

/// Lets `makeParameters` read as the table that it is.
struct ParameterTable {
    Vec<Owned<Parameter>> parameters;

    void add(Owned<Parameter> parameter) {
        // An entry's position must equal its index, since presets address their values by that
        // number. A row out of order stops here at the first mismatch.
        require(parameter->index() == std::ssize(parameters));
        parameters.pushBack(std::move(parameter));
    }

    template <class Mapping>
    void knob(int index, std::string_view name, std::string_view unit, float min, float max,
              float defaultValue, int decimals) {
        Owned<Mapping> parameter = mallocNew<Mapping>(index, name, unit, min, max, defaultValue);
        // This has to come before the move, after which `parameter` no longer owns the object.
        parameter->setDisplayDigits(decimals);
        add(std::move(parameter));
    }

    void fader(int index, std::string_view name, float maxDb, float defaultDb) {
        add(mallocNew<GainParameter>(index, name, maxDb, defaultDb));
    }

    void choice(int index, std::string_view name, std::initializer_list<std::string_view> names,
                int defaultValue) {
        add(mallocNew<EnumParameter>(index, name, names, defaultValue));
    }

    void toggle(int index, std::string_view name, bool defaultValue) {
        add(mallocNew<BoolParameter>(index, name, defaultValue));
    }
};

} // namespace

Vec<Owned<Parameter>> makeParameters() {
    using Linear = LinearFloatParameter;
    using Log = LogFloatParameter;

    ParameterTable table;
    table.knob<Linear>(paramGain, "Gain", "dB", -9.3f, 9.3f, 0, 1);
    // The default counts from 0, so 1 selects "x2".
    table.choice(paramGainMul, "Gain Mul.", {"x1", "x2", "x3"}, 1);
    // A logarithmic scale cannot reach 0, so these ranges start above it. Ranges that include 0 or
    // negative values, such as Drive and Mood, are linear.
    table.knob<Log>(paramSpeed, "Speed", "ms", 0.1f, 30, 2, 1);
    table.knob<Log>(paramRelRatio, "Rel. Ratio", "", 0.4f, 10, 2, 1);
    table.choice(paramGainClip, "Gain Clip", {"OFF", "20 dB"}, 0);
    table.choice(paramWeighting, "Weighting", {"Flat", "Loudness", "Sybil"}, 1);
    table.fader(paramDetectorBass, "Detector Bass", 6, -6);
    table.toggle(paramSaturation, "Saturation", false);
    table.knob<Linear>(paramDrive, "Drive", "%", 0, 100, 0, 0);
    table.choice(paramSatCurve, "Sat. Curve", {"tube", "fuzz", "bass", "sin", "bitcrush", "rect"},
                 2);
    table.knob<Log>(paramSatSmooth, "Sat. Smooth", "ms", 2, 500, 2, 1);
    table.knob<Log>(paramHP, "HP", "Hz", 10, 900, 10, 0);
    table.toggle(paramHPPre, "HP pre", true);
    table.knob<Log>(paramLP, "LP", "Hz", 20, 60000, 40000, 0);
    table.knob<Linear>(paramMood, "Mood", "%", -100, 100, 0, 0);
    table.toggle(paramLPPre, "LP pre", true);
    table.fader(paramOutput, "Output", 12, 0);
    table.knob<Linear>(paramAmount, "Amount", "%", 0, 100, 100, 0);
    table.choice(paramOversampling, "Oversampling",
                 {"x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256"}, 1);
    // Minus infinity dB is a linear level of 0, so the dry signal is silent until the fader is
    // raised.
    table.fader(paramDryMix, "Dry Mix", 12, minusInfinity);
    // `table.parameters` is a member and not a local variable, so without `std::move` the return
    // would try to copy it.
    return std::move(table.parameters);
}

} // namespace velmora
