#pragma once

#include "client/graphics.h"
#include "client/host_command.h"
#include "client/midi.h"
#include "client/parameter.h"
#include "client/plugin_info.h"
#include "client/preset.h"
#include "core/allocation.h"
#include "core/mutex.h"
#include "core/vec.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

namespace varno {

/// The host's transport at the first frame of a block.
struct TimeInfo {
    double tempo = 120; ///< beats per minute
    std::int64_t samplePosition = 0;
    bool isPlaying = false;
};

/// Bindings refuse any other rate. The range lies far beyond real audio on both sides, yet keeps
/// delay lines to a few megabytes and sample positions within 64 bits.
constexpr bool isUsableSampleRate(double hz) noexcept {
    return hz >= 1 && hz <= 1e8;
}

/// The plug-in as every host binding drives it. An effect derives from it and supplies the
/// description, the parameters, the presets, the editor and the sound.
///
/// A binding owns it and goes through these steps: construct, `setHostCommand`, `resetFromHost`,
/// then for each block `enqueueMIDIFromHost`, `clearAccumulatedOutputMidiMessages`,
/// `processAudioFromHost` and `accumulatedOutputMidi`.
class Client : public IClient {
public:
    /// The editor's window must be closed by now.
    ~Client() override;

    // Fixed at construction, so any thread may ask.

    const PluginInfo& pluginInfo() const noexcept { return info; }
    std::span<const LegalIO> legalIOs() const noexcept { return layouts; }
    int maxInputs() const noexcept { return mostChannels.numInputChannels; }
    int maxOutputs() const noexcept { return mostChannels.numOutputChannels; }
    int numParams() const noexcept { return static_cast<int>(params.size()); }
    Parameter& param(int index) const noexcept { return *params[index]; }
    PresetBank& presetBank() const noexcept { return *bank; }

    virtual int latencySamples(double sampleRate) const = 0;
    virtual float tailSizeInSeconds() const = 0;
    /// The most frames that `processAudio` takes at once, or 0 for any number.
    virtual int maxFramesInProcess() const = 0;

    void setParameterFromHost(int index, float normalized) const;

    // The host's main thread.

    /// Must precede any edit by the user. The binding keeps `command` alive.
    void setHostCommand(IHostCommand& command) noexcept { host = &command; }
    IHostCommand* hostCommand() const noexcept { return host; }

    /// The editor, or null before `obtainGraphics`.
    IGraphics* graphics() const noexcept { return editor.get(); }
    /// Builds the editor on first use; it then lives as long as the client. Null if there is none.
    IGraphics* obtainGraphics();

    /// Starts afresh: before the first block, and whenever an argument changes. Never while
    /// processing.
    void resetFromHost(double sampleRate, int maxFrames, int numInputs, int numOutputs);

    // The audio thread.

    /// A plug-in that does not receive MIDI drops the message.
    void enqueueMIDIFromHost(MidiMessage message);

    /// Starts a block's MIDI output, and lets in what the editor has queued.
    void clearAccumulatedOutputMidiMessages();

    /// Processes a block of any length, in pieces of at most `maxFramesInProcess` unless
    /// `doNotSplit`. Splitting moves the channel pointers along: refill them for every call.
    void processAudioFromHost(std::span<const float*> inputs, std::span<float*> outputs, int frames,
                              TimeInfo time, bool doNotSplit = false);

    /// What fell due in the last block, with offsets from its first frame.
    std::span<const MidiMessage> accumulatedOutputMidi() const noexcept { return dueOutputMidi; }

    // The editor's threads.

    /// The offsets count from the start of the next block. A plug-in that sends no MIDI drops
    /// them.
    void sendMIDIMessagesFromUI(std::span<const MidiMessage> messages);

    bool requestResize(int width, int height) override;
    bool notifyResized() override;
    DAW getDAW() override;
    PluginFormat getPluginFormat() override;

protected:
    /// Lends the editor to the audio thread for a scope, without waiting. The client is not
    /// destroyed meanwhile.
    class GraphicsLease {
    public:
        explicit GraphicsLease(Client& owner) noexcept;
        GraphicsLease(const GraphicsLease&) = delete;
        GraphicsLease& operator=(const GraphicsLease&) = delete;
        ~GraphicsLease();

        /// Null when there is no editor to be had.
        IGraphics* get() const noexcept { return held ? client.graphics() : nullptr; }

    private:
        Client& client;
        bool held;
    };

    Client() = default;

    /// Asks the `build` functions below for everything that the client owns. The effect's
    /// constructor calls it, because from ours they would not reach the effect yet.
    void assemble();

    virtual PluginInfo buildPluginInfo() const = 0;
    virtual Vec<LegalIO> buildLegalIO() const = 0;
    /// Each parameter's index is its position in the list.
    virtual Vec<Owned<Parameter>> buildParameters() const = 0;
    /// At least one. The parameters exist by now.
    virtual Vec<Preset> buildPresets() const = 0;

    /// A preset named "Default" that holds every parameter's default.
    Preset makeDefaultPreset() const;

    /// A plug-in with an editor overrides this.
    virtual Owned<IGraphics> createGraphics() { return nullptr; }

    virtual void reset(double sampleRate, int maxFrames, int numInputs, int numOutputs) = 0;
    virtual void processAudio(std::span<const float* const> inputs, std::span<float* const> outputs,
                              int frames, TimeInfo time) = 0;

    // For use inside `processAudio`. Offsets count from the start of its piece.

    /// The host's next message that falls within the piece's `frames`.
    std::optional<MidiMessage> nextMIDIMessage(int frames) noexcept;
    void sendMIDIMessage(MidiMessage message);

private:
    bool tryTakeGraphics() noexcept;
    void advanceMidi(int pieceStart, int pieceFrames);

    IHostCommand* host = nullptr;
    PluginInfo info;
    Vec<LegalIO> layouts;
    LegalIO mostChannels;
    int frameLimit = 0;

    MidiQueue midiInputQueue;
    MidiQueue midiOutputQueue;
    Vec<MidiMessage> dueOutputMidi;
    UncheckedMutex midiFromUILock;
    Vec<MidiMessage> midiFromUI;

    // Destroyed from the bottom up: the editor uses the bank and listens to the parameters.
    Vec<Owned<Parameter>> params;
    Owned<PresetBank> bank;
    Owned<IGraphics> editor;
    std::atomic<bool> graphicsAvailable = false; // the editor exists and is not lent out
};

} // namespace varno
