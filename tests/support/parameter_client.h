#pragma once

#include "client/client.h"
#include "support/recording_host.h"

namespace test {

/// A plug-in with no sound, built from a table of parameters: one stereo layout, the default
/// preset and a host that writes down what the editor tells it. A test's client derives from it
/// to name its parameters.
class ParameterClient : public varno::Client {
public:
    using ParameterTable = varno::Vec<varno::Owned<varno::Parameter>> (*)();

    /// `table` is called once, here; each parameter's index is its position in the list.
    explicit ParameterClient(ParameterTable table) : makeTable(table) {
        assemble();
        setHostCommand(host);
    }

    RecordingHost host;

    int latencySamples(double) const override { return 0; }
    float tailSizeInSeconds() const override { return 0; }
    int maxFramesInProcess() const override { return 0; }

private:
    ParameterTable makeTable;

    varno::PluginInfo buildPluginInfo() const override { return {}; }

    varno::Vec<varno::LegalIO> buildLegalIO() const override {
        varno::Vec<varno::LegalIO> list;
        list.pushBack({2, 2});
        return list;
    }

    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override {
        return makeTable();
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
