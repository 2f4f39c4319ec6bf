/*
 * Connects the host to the engine: it describes the plug-in, builds its parameters and presets,
 * and runs the audio. `processAudio` cuts a block into pieces that the engine can hold, and for
 * each one reads the parameters afresh, processes it and offers the result to the editor's
 * displays. `reset` must come before any audio, since it gives the engine and the displays their
 * sample rate.
 */
#include "effect/velmora_client.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "editor/velmora_gui.h"
#include "effect/factory_presets.h"
#include "effect/latency.h"
#include "effect/parameters.h"

#include <algorithm>

namespace velmora {
namespace {

using namespace varno;

constexpr PluginInfo description = {
    .vendorName = "Halvex",
    .vendorUniqueID = {'H', 'l', 'v', 'x'},
    .vendorSupportEmail = "support@example.com",
    .pluginName = "Velmora",
    .pluginHomepage = "https://example.com/velmora",
    .pluginUniqueID = {'@', 's', '3', '1'},
    .publicVersion = {1, 10, 0},
    .hasGUI = true,
    .isSynth = false,
    .receivesMIDI = false,
    .sendsMIDI = false,
    .category = PluginCategory::effectDynamics,
    .vstIdentifier = VELMORA_IDENTIFIER_PREFIX ".vst.Velmora",
    .auIdentifier = VELMORA_IDENTIFIER_PREFIX ".audiounit.Velmora",
    .aaxIdentifier = VELMORA_IDENTIFIER_PREFIX ".aax.Velmora",
    .clapIdentifier = VELMORA_IDENTIFIER_PREFIX ".Velmora",
    .clapPresetFactoryIdentifier = VELMORA_IDENTIFIER_PREFIX ".Velmora.factory",
};

template <class T>
Stereo<T> stereoPiece(std::span<T* const> channels, int start, int frames) noexcept {
    // With one channel, left and right are the same samples. There must be at least one, as
    // `channels[0]` is read regardless.
    T* right = channels[channels.size() > 1 ? 1 : 0];
    return {std::span(channels[0] + start, frames), std::span(right + start, frames)};
}

} // namespace

VelmoraClient::VelmoraClient() {
    // Called from this class and not from the base constructor, where virtual calls would not yet
    // reach the overrides below.
    assemble();
}

PluginInfo VelmoraClient::buildPluginInfo() const {
    return description;
}

Vec<LegalIO> VelmoraClient::buildLegalIO() const {
    return {{1, 1}, {2, 2}};
}

Vec<Owned<Parameter>> VelmoraClient::buildParameters() const {
    return makeParameters();
}

Vec<Preset> VelmoraClient::buildPresets() const {
    return makeFactoryPresets(makeDefaultPreset());
}

int VelmoraClient::latencySamples(double sampleRate) const {
    return pathDelaysFor(static_cast<float>(sampleRate)).dry;
}

void VelmoraClient::reset(double rate, int, int, int) {
    engine.reset(rate);
    displayRate = rate;
}

void VelmoraClient::processAudio(std::span<const float* const> inputs,
                                 std::span<float* const> outputs, int frames, TimeInfo) {
    // One round, unless a binding has asked for its block not to be split. An empty block still
    // makes one, which gives the displays nothing but the sample rate.
    int done = 0;
    do {
        // With a limit of 512, a block of 1200 frames goes through as 512, 512 and 176. An empty
        // block gives a single piece of 0.
        const int piece = std::clamp(frames - done, 0, Engine::maxFrames);
        engine.process(readControls(), stereoPiece(inputs, done, piece),
                       stereoPiece(outputs, done, piece));
        feedDisplays(stereoPiece(std::span<const float* const>(outputs.data(), outputs.size()),
                                 done, piece));
        done += piece;
    } while (done < frames);
}

Owned<IGraphics> VelmoraClient::createGraphics() {
    return mallocNew<VelmoraGUI>(*this);
}

void VelmoraClient::feedDisplays(Stereo<const float> output) noexcept {
    const GraphicsLease lease(*this);
    // Without the editor the piece just goes undisplayed; its audio has already been processed.
    if (IGraphics* held = lease.get()) {
        const DisplaySignals d = engine.displaySignals(output);
        static_cast<VelmoraGUI*>(held)->fetchProcessedData(
            d.monoIn.data(), d.monoOut.data(), d.levelDb.data(), d.gain.data(),
            static_cast<int>(d.monoIn.size()), static_cast<float>(displayRate));
    }
}

Controls VelmoraClient::readControls() const noexcept {
    // The casts are unchecked: each index must be read as the kind that `makeParameters` gave it,
    // so changing a parameter's kind there means changing how it is read here.
    const auto number = [this](ParamIndex index) {
        return static_cast<float>(static_cast<FloatParameter&>(param(index)).value());
    };
    const auto choice = [this](ParamIndex index) {
        return static_cast<EnumParameter&>(param(index)).value();
    };
    using enum halvex::WeightDistrib;
    // Follows the order of the names in the weighting's choice list, because the choice serves as
    // the index.
    constexpr halvex::WeightDistrib weightings[] = {flat, loudness, sybil};

    // Choices count from 0. The multiplier therefore adds 1, so that choice 2 means x3, and the
    // clip is on for choice 1, "20 dB".
    return {
        .gainDb = number(paramGain),
        .gainMultiplier = static_cast<float>(choice(paramGainMul) + 1),
        .speedMs = number(paramSpeed),
        .releaseRatio = number(paramRelRatio),
        .clipGain = choice(paramGainClip) == 1,
        .weighting = weightings[choice(paramWeighting)],
        .detectorBassDb = number(paramDetectorBass),
        .saturation = static_cast<BoolParameter&>(param(paramSaturation)).value(),
        .outputDb = number(paramOutput),
        .amountPercent = number(paramAmount),
        .dryMixDb = number(paramDryMix),
    };
}

} // namespace velmora
