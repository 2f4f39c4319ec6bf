#pragma once

#include "client/client.h"
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "support/recording_host.h"

#include <string_view>

namespace test {

/// A plug-in with one parameter of each kind for rules to watch, whose host writes down what the
/// editor tells it.
class WatchedClient final : public varno::Client {
public:
    WatchedClient() {
        assemble();
        setHostCommand(host);
    }

    RecordingHost host;

    varno::FloatParameter& drive() { return *param(0).as<varno::FloatParameter>(); }
    varno::IntegerParameter& curve() { return *param(1).as<varno::IntegerParameter>(); }
    varno::IntegerParameter& weighting() { return *param(2).as<varno::IntegerParameter>(); }
    varno::BoolParameter& saturation() { return *param(3).as<varno::BoolParameter>(); }

    int latencySamples(double) const override { return 0; }
    float tailSizeInSeconds() const override { return 0; }
    int maxFramesInProcess() const override { return 0; }

private:
    varno::PluginInfo buildPluginInfo() const override { return {}; }

    varno::Vec<varno::LegalIO> buildLegalIO() const override {
        varno::Vec<varno::LegalIO> list;
        list.pushBack({2, 2});
        return list;
    }

    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override {
        using namespace varno;
        static constexpr std::string_view weightings[] = {"Flat", "Loudness", "Sybil"};
        Vec<Owned<Parameter>> list;
        list.pushBack(mallocNew<LinearFloatParameter>(0, "Drive", "dB", -12.0f, 12.0f, 0.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Curve", "", 0, 5, 0));
        list.pushBack(mallocNew<EnumParameter>(2, "Weighting", weightings, 0));
        list.pushBack(mallocNew<BoolParameter>(3, "Saturation", false));
        return list;
    }

    varno::Vec<varno::Preset> buildPresets() const override {
        varno::Vec<varno::Preset> list;
        list.pushBack(makeDefaultPreset());
        return list;
    }

    void reset(double, int, int, int) override {}
    void processAudio(std::span<const float* const>, std::span<float* const>, int,
                      varno::TimeInfo) override {}
};

} // namespace test
