#pragma once

#include "client/client.h"
#include "core/mutex.h"
#include "core/vec.h"
#include "fl/abi.h"
#include "fl/fl_host_command.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace varno {

/// One plug-in instance as FL Studio sees it: the host reads the `TFruityPlug` fields at the start
/// of this object and calls through its table (fl_table.cpp), which leads here.
///
/// Threads: the host's main thread calls the commands, state, names and parameters; its audio
/// thread renders; MIDI may come on any thread. The editor lock is never taken by the audio
/// thread, and the settings that the render picks up are atomics.
class FLPCLient : public TFruityPlug {
public:
    /// Null when the effect offers no stereo layout (for an instrument: none without inputs).
    /// The host has been sent its startup notice either way.
    static FLPCLient* create(TFruityPlugHost& host, std::intptr_t tag, Owned<Client> effect);

    FLPCLient(const FLPCLient&) = delete;
    FLPCLient& operator=(const FLPCLient&) = delete;

    /// Closes the editor first.
    static void destroy(FLPCLient* instance) noexcept;

    Client& client() const noexcept { return *effect; }

    // The host's main thread (fl_client.cpp, fl_parameters.cpp).

    std::intptr_t handleCommand(std::intptr_t id, std::intptr_t index, std::intptr_t value);
    int exchangeParamValue(int index, int value, int flags) const;
    void fillNameText(int section, int index, char* buffer) const;
    void transferState(IStream* stream, bool save);

    // The audio thread, and MIDI from any thread (fl_render.cpp).

    void renderEffect(const float* source, float* destination, int frames);
    void renderGenerator(float* destination, int frames);
    void onHostEvent(int id, int value) noexcept;
    void receiveMIDI(int packedMessage);

    std::intptr_t startVoice(const FLPVoiceRecord& voice);
    void stopVoice(std::intptr_t handle);

    /// The most bytes of state that a project may hand back. Ours take about a hundred.
    static constexpr std::uint32_t maxStateBytes = 1 << 20;

private:
    FLPCLient(TFruityPlugHost& flHost, std::intptr_t hostTag, Owned<Client> client);
    ~FLPCLient();

    struct VoiceSlot {
        bool active = false;
        int note = 0;
    };
    static constexpr int maxVoices = 100;
    /// The most frames that each channel buffer holds: 256 KiB.
    static constexpr int maxPieceFrames = 1 << 16;

    bool hasStereoLayout() const noexcept;
    bool isInstrument() const noexcept { return effect->pluginInfo().isSynth; }

    void showEditor(std::intptr_t parentWindow);
    void closeEditor();
    void getEditorSizeLimits(std::int32_t* limits, std::int32_t* step);
    void selectPreset(std::intptr_t index) const;
    void resyncPosition();
    std::intptr_t paramKind(std::intptr_t index) const;

    void render(const float* source, float* destination, int frames);
    void applySettings();
    void drainMIDIInput();
    void takePositionResync() noexcept;
    void renderPiece(const float* source, float* destination, int frames, TimeInfo time);
    void sendOutputMIDI();

    Owned<Client> effect;
    TFruityPlugHost& host;
    FLPInfoRecord info{};
    FLHostCommand hostCommand;
    UncheckedMutex graphicsMutex; // around every call of the editor
    char fullNameBuffer[128] = {};
    char briefNameBuffer[32] = {};

    // Announced by the host's commands, applied by the next render.
    std::atomic<std::intptr_t> hostBlockSize = 512;
    int blockSizeInForce = 0;
    std::atomic<std::intptr_t> hostSampleRate = 44100;
    int sampleRateInForce = 0;
    int pieceFrames = 0;                // what the channel buffers hold
    std::atomic<float> hostTempo = 120; // beats per minute
    std::atomic<bool> hostPlaying = false;
    std::atomic<bool> disabled = false;
    std::array<Vec<float>, 2> inputBuffers;
    std::array<Vec<float>, 2> outputBuffers;

    std::int64_t positionInSamples = 0;
    std::atomic<double> hostTime = 0; // in ticks
    std::atomic<bool> resyncPending = false;
    std::atomic<float> samplesPerTick = 32;

    Vec<MidiMessage> midiInQueue;
    UncheckedMutex midiInMutex;

    Vec<std::uint8_t> stateBuffer;

    std::array<VoiceSlot, maxVoices> voices{};
    std::array<int, maxVoices> freeVoices{};
    int freeVoiceCount = 0;
};

/// The table that the host calls through.
extern const FruityPlugTable fruityPlugTable;

} // namespace varno
