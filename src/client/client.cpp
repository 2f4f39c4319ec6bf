/*
 * Carries a host's calls to the effect, cutting blocks into pieces that the effect accepts and
 * keeping MIDI offsets in step with them. Messages from the host wait in one queue until the
 * effect fetches them; those from the effect and the editor meet in a second, from which
 * advanceMidi collects what falls due. The editor's messages cross to the audio thread under a
 * lock, while graphicsAvailable decides who may use the editor.
 */
#include "client/client.h"

#include "core/thread.h"

#include <algorithm>

namespace varno {

void Client::assemble() {
    info = buildPluginInfo();

    layouts = buildLegalIO();
    for (const LegalIO& layout : layouts) {
        // Each side's maximum is kept separately, so the pair may match no single layout: 1 in, 2
        // out and 2 in, 1 out give 2 and 2.
        mostChannels = {std::max(maxInputs(), layout.numInputChannels),
                        std::max(maxOutputs(), layout.numOutputChannels)};
    }

    params = buildParameters();
    for (const Owned<Parameter>& parameter : params)
        parameter->client = this;

    frameLimit = maxFramesInProcess();
    if (info.sendsMIDI)
        midiFromUILock.lazyThreadSafeInitialization();

    // Comes last because buildPresets may read the parameters, as makeDefaultPreset does.
    bank = mallocNew<PresetBank>(*this, buildPresets());
}

Client::~Client() {
    // Taking the flag for good waits out a lease that the audio thread still holds. Without an
    // editor the flag is never up, so the loop must not start.
    while (editor && !tryTakeGraphics())
        yieldThread();
}

Preset Client::makeDefaultPreset() const {
    Preset preset{OwnedText("Default"), {}};
    preset.values.reserve(params.size());
    for (const Owned<Parameter>& parameter : params)
        preset.values.pushBack(static_cast<float>(parameter->getNormalizedDefault()));
    return preset;
}

void Client::setParameterFromHost(int index, float normalized) const {
    param(index).setFromHost(normalized);
}

void Client::resetFromHost(double sampleRate, int maxFrames, int numInputs, int numOutputs) {
    midiInputQueue.clear();
    midiOutputQueue.clear();
    // The effect is told the largest piece it will get: 512 for a host maximum of 4096 and a limit
    // of 512.
    reset(sampleRate, frameLimit != 0 ? std::min(maxFrames, frameLimit) : maxFrames, numInputs,
          numOutputs);
}

void Client::processAudioFromHost(std::span<const float*> inputs, std::span<float*> outputs,
                                  int frames, TimeInfo time, bool doNotSplit) {
    if (doNotSplit || frameLimit == 0) {
        processAudio(inputs, outputs, frames, time);
        advanceMidi(0, frames);
        return;
    }

    // With a limit of 512, 1000 frames become pieces of 512 and 488.
    for (int done = 0; done < frames;) {
        const int piece = std::min(frames - done, frameLimit);
        processAudio(inputs, outputs, piece, time);
        advanceMidi(done, piece);

        for (const float*& channel : inputs)
            channel += piece;
        for (float*& channel : outputs)
            channel += piece;
        // The position is the host's and may be anything, so it must be free to wrap.
        time.samplePosition = static_cast<std::uint64_t>(time.samplePosition) + piece;
        done += piece;
    }
}

void Client::enqueueMIDIFromHost(MidiMessage message) {
    if (info.receivesMIDI)
        midiInputQueue.insertElement(message);
}

std::optional<MidiMessage> Client::nextMIDIMessage(int frames) noexcept {
    return midiInputQueue.popMinElement(frames);
}

void Client::sendMIDIMessage(MidiMessage message) {
    midiOutputQueue.insertElement(message);
}

void Client::sendMIDIMessagesFromUI(std::span<const MidiMessage> messages) {
    // Nothing would ever take them out again.
    if (!info.sendsMIDI)
        return;
    const ScopedLock lock(midiFromUILock);
    midiFromUI.append(messages);
}

void Client::clearAccumulatedOutputMidiMessages() {
    if (!info.sendsMIDI)
        return;
    dueOutputMidi.clear();

    const ScopedLock lock(midiFromUILock);
    for (const MidiMessage& message : midiFromUI)
        midiOutputQueue.insertElement(message);
    midiFromUI.clear();
}

void Client::advanceMidi(int pieceStart, int pieceFrames) {
    midiInputQueue.advance(pieceFrames);
    if (!info.sendsMIDI)
        return;

    // Drained before the queue advances, as offsets still count from this piece. One of 88 in the
    // piece that starts at 512 goes out as 600.
    while (auto message = midiOutputQueue.popMinElement(pieceFrames)) {
        message->offset += pieceStart;
        dueOutputMidi.pushBack(*message);
    }
    midiOutputQueue.advance(pieceFrames);
}

IGraphics* Client::obtainGraphics() {
    if (!editor) {
        editor = createGraphics();
        // Raised after the editor is stored, so a lease that succeeds finds it complete.
        graphicsAvailable = editor != nullptr;
    }
    return editor.get();
}

bool Client::tryTakeGraphics() noexcept {
    bool available = true;
    return graphicsAvailable.compare_exchange_strong(available, false);
}

Client::GraphicsLease::GraphicsLease(Client& owner) noexcept
    : client(owner), held(owner.tryTakeGraphics()) {}

Client::GraphicsLease::~GraphicsLease() {
    if (held)
        client.graphicsAvailable = true;
}

bool Client::requestResize(int width, int height) {
    return host && host->requestResize(width, height);
}

bool Client::notifyResized() {
    return host && host->notifyResized();
}

DAW Client::getDAW() {
    return host->getDAW();
}

PluginFormat Client::getPluginFormat() {
    return host->getPluginFormat();
}

} // namespace varno
