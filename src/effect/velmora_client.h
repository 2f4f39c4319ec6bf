#pragma once

#include "client/client.h"
#include "effect/engine.h"

namespace velmora {

/// The effect: what Velmora tells a host about itself, and the link from its parameters to the
/// `Engine`. Both bindings create one for each instance.
class VelmoraClient final : public varno::Client {
public:
    VelmoraClient();

    int latencySamples(double sampleRate) const override;
    float tailSizeInSeconds() const override { return Engine::tailSeconds; }
    int maxFramesInProcess() const override { return Engine::maxFrames; }

private:
    varno::PluginInfo buildPluginInfo() const override;
    varno::Vec<varno::LegalIO> buildLegalIO() const override;
    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override;
    varno::Vec<varno::Preset> buildPresets() const override;
    varno::Owned<varno::IGraphics> createGraphics() override;

    void reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) override;
    void processAudio(std::span<const float* const> inputs, std::span<float* const> outputs,
                      int frames, varno::TimeInfo time) override;

    Controls readControls() const noexcept;
    /// Hands the piece just processed to the editor's displays, when the editor can be had.
    void feedDisplays(Stereo<const float> output) noexcept;

    Engine engine;
    double displayRate = 0; // the sample rate of the last reset
};

} // namespace velmora
