/*
 * Supplies a small concrete plug-in that tests shape through Options before construction and
 * through callbacks afterwards. The constructors store the options and then call assemble, and the
 * build overrides turn those options into the plug-in's description, layouts, parameters and
 * presets. During processing, processAudio records the time and hands the block to onPiece, where
 * a test can watch or fill it.
 */
#pragma once

#include "client/client.h"
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"

#include <functional>
#include <vector>

namespace test {

/// A plug-in with three parameters and three presets, whose behaviour each test supplies.
class SmallClient final : public varno::Client {
public:
    struct Options {
        int frameLimit = 512;
        bool usesMidi = false;
        bool hasGUI = false;
        bool isSynth = false;
        varno::PluginCategory category{};
        std::vector<varno::LegalIO> layouts = {{3, 1}, {1, 2}};
    };

    struct Piece {
        const float* input;
        float* output;
        int frames;
        std::int64_t position;

        // Compares the pointers themselves, not the samples behind them, so equal pieces refer to
        // the same buffers.
        bool operator==(const Piece&) const = default;
    };

    // assemble runs here because virtual calls made in the base's constructor would not reach the
    // overrides below. By now options and the callbacks are initialised.
    SmallClient() { assemble(); }
    explicit SmallClient(Options chosen) : options(std::move(chosen)) { assemble(); }

    using Client::GraphicsLease;
    using Client::nextMIDIMessage;
    using Client::sendMIDIMessage;

    std::function<void(Piece)> onPiece = [](Piece) {};
    // Has no default: calling an empty std::function throws, so a test must set this before
    // createGraphics runs.
    std::function<varno::Owned<varno::IGraphics>()> onCreateGraphics;
    int announcedFrames = 0;
    varno::TimeInfo lastTime;

    // These casts are unchecked, so the index and type in each accessor must match the order and
    // types in buildParameters.
    varno::FloatParameter& level() { return static_cast<varno::FloatParameter&>(param(0)); }
    varno::IntegerParameter& steps() { return static_cast<varno::IntegerParameter&>(param(1)); }
    varno::BoolParameter& bypass() { return static_cast<varno::BoolParameter&>(param(2)); }

    int latencySamples(double) const override { return 0; }
    float tailSizeInSeconds() const override { return 0; }
    int maxFramesInProcess() const override { return options.frameLimit; }

private:
    varno::PluginInfo buildPluginInfo() const override {
        varno::PluginInfo plugin;
        // A saved state holds this as the bytes 3, 10, 1, 0, lowest part first.
        plugin.publicVersion = {1, 10, 3};
        plugin.receivesMIDI = plugin.sendsMIDI = options.usesMidi;
        plugin.hasGUI = options.hasGUI;
        plugin.isSynth = options.isSynth;
        plugin.category = options.category;
        return plugin;
    }

    varno::Vec<varno::LegalIO> buildLegalIO() const override {
        varno::Vec<varno::LegalIO> list;
        list.append(options.layouts);
        return list;
    }

    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override {
        using namespace varno;
        Vec<Owned<Parameter>> list;
        list.pushBack(mallocNew<LinearFloatParameter>(0, "Level", "%", 0.0f, 100.0f, 50.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Steps", "", 0, 4, 1));
        list.pushBack(mallocNew<BoolParameter>(2, "Bypass", false));
        return list;
    }

    varno::Vec<varno::Preset> buildPresets() const override {
        varno::Vec<varno::Preset> list;
        list.pushBack(makeDefaultPreset());
        list.pushBack({varno::OwnedText("Full"), {1, 1, 1}});
        // Stores one value for three parameters, so loading it has to take the other two from the
        // defaults.
        list.pushBack({varno::OwnedText("Short"), {0}});
        return list;
    }

    varno::Owned<varno::IGraphics> createGraphics() override { return onCreateGraphics(); }

    void reset(double, int maxFrames, int, int) override { announcedFrames = maxFrames; }

    void processAudio(std::span<const float* const> inputs, std::span<float* const> outputs,
                      int frames, varno::TimeInfo time) override {
        // Stored before the callback, so onPiece can already read lastTime. Only the last input
        // and output channels are passed on, so both spans need at least one channel.
        lastTime = time;
        onPiece({inputs.back(), outputs.back(), frames, time.samplePosition});
    }

    Options options;
};

} // namespace test
