/*
 * Provides a configurable client for binding tests. The chosen options are stored first, then
 * assemble runs, and the overrides answer from those options. During processing the client logs
 * each call into public fields that a test reads afterwards, returns the MIDI it gets and clears
 * the outputs. The logs keep growing over the client's life, as nothing here empties them, not
 * even a reset.
 */
#pragma once

#include "client/client.h"
#include "client/float_parameter.h"
#include "support/fake_editor.h"

#include <xmmintrin.h>

#include <string_view>
#include <vector>

namespace test {

/// A small plug-in that shows the binding what it is: instrument or effect, with or without
/// MIDI, with the layouts and the name a test chooses. It writes down what its processing sees,
/// plays silence and sends every MIDI message it receives straight back.
class ProbeClient final : public varno::Client {
public:
    struct Options {
        // A view and not a copy, so the text behind it must outlive its use through options.
        std::string_view name = "Probe";
        bool isSynth = false;
        bool usesMidi = false;
        bool hasGUI = false;
        float tailSeconds = 0;
        std::vector<varno::LegalIO> layouts = {{2, 2}};
    };

    // assemble is called in this body because options is filled by then and virtual calls reach
    // this class's overrides; during the base constructor neither would hold.
    explicit ProbeClient(Options chosen) : options(std::move(chosen)) { assemble(); }

    // blockPosition is the samplePosition of the processAudio call that delivered the message, not
    // a time of the message itself.
    struct Received {
        varno::MidiMessage message;
        std::int64_t blockPosition;
    };
    std::vector<Received> midiIn;
    // times, pieceFrames and inputChannels each gain one entry per processAudio call, so the same
    // index means the same call in all three. midiIn does not line up with them, as one call may
    // add several messages or none.
    std::vector<varno::TimeInfo> times;
    std::vector<int> pieceFrames;
    std::vector<int> inputChannels;
    // Holds the SSE control and status register as the latest processAudio call found it; earlier
    // readings are overwritten.
    unsigned floatingPointState = 0;
    FakeEditor* editor = nullptr; // once the binding has asked for it
    int resets = 0;

    // A hundredth of the sample rate, so that the latency changes with it: 44100 gives 441 and
    // 48000 gives 480. The fraction is dropped, and rates below 100 give 0.
    int latencySamples(double sampleRate) const override {
        return static_cast<int>(sampleRate) / 100;
    }
    float tailSizeInSeconds() const override { return options.tailSeconds; }
    int maxFramesInProcess() const override { return 0; }

private:
    varno::PluginInfo buildPluginInfo() const override {
        varno::PluginInfo plugin;
        plugin.pluginName = options.name;
        plugin.isSynth = options.isSynth;
        plugin.hasGUI = options.hasGUI;
        plugin.receivesMIDI = plugin.sendsMIDI = options.usesMidi;
        return plugin;
    }

    varno::Vec<varno::LegalIO> buildLegalIO() const override {
        varno::Vec<varno::LegalIO> list;
        for (const varno::LegalIO& layout : options.layouts)
            list.pushBack(layout);
        return list;
    }

    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override {
        varno::Vec<varno::Owned<varno::Parameter>> list;
        list.pushBack(
            varno::mallocNew<varno::LinearFloatParameter>(0, "Level", "", 0.0f, 1.0f, 0.5f));
        return list;
    }

    varno::Vec<varno::Preset> buildPresets() const override {
        varno::Vec<varno::Preset> list;
        list.pushBack(makeDefaultPreset());
        return list;
    }

    varno::Owned<varno::IGraphics> createGraphics() override {
        auto made = varno::mallocNew<FakeEditor>();
        // The pointer is noted before ownership leaves with the return value. It does not keep the
        // editor alive, so it must not be used once the owner has destroyed it.
        editor = made.get();
        return made;
    }

    void reset(double, int, int, int) override { ++resets; }

    void processAudio(std::span<const float* const> inputs, std::span<float* const> outputs,
                      int frames, varno::TimeInfo time) override {
        floatingPointState = _mm_getcsr();
        times.push_back(time);
        pieceFrames.push_back(frames);
        inputChannels.push_back(static_cast<int>(inputs.size()));
        // Runs until no message is left for this piece of frames; each is logged before it is sent
        // back unchanged.
        while (const std::optional<varno::MidiMessage> message = nextMIDIMessage(frames)) {
            midiIn.push_back({*message, time.samplePosition});
            sendMIDIMessage(*message);
        }
        for (float* channel : outputs)
            std::fill_n(channel, frames, 0.0f);
    }

    Options options;
};

} // namespace test
