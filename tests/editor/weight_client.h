#pragma once

#include "client/client.h"
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "support/recording_host.h"

namespace test {

/// A plug-in with the two parameters that the display shows: a bass level in dB, whose lowest
/// value leaves the bass path out, and the weighting choice.
class WeightClient final : public varno::Client {
public:
    WeightClient() {
        assemble();
        setHostCommand(host);
    }

    RecordingHost host;

    varno::FloatParameter& bass() { return *param(0).as<varno::FloatParameter>(); }
    varno::IntegerParameter& choice() { return *param(1).as<varno::IntegerParameter>(); }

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
        Vec<Owned<Parameter>> list;
        list.pushBack(
            mallocNew<LinearFloatParameter>(0, "Detector Bass", "dB", -1000.0f, 6.0f, -6.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Weighting", "", 0, 2, 1));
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
