#include "fl/fl_client.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace varno {
namespace {

/// FL Studio's packing: status in the lowest byte, then the two data bytes.
int packMIDI(const MidiMessage& message) noexcept {
    return message.status | message.data1 << 8 | message.data2 << 16;
}

/// Only channel messages reach the host; the two of one data byte go without the second.
bool packsForHost(const MidiMessage& message, int& packed) noexcept {
    switch (message.status >> 4) {
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        packed = packMIDI(message);
        return true;
    case 0xC:
    case 0xD:
        packed = message.status | message.data1 << 8;
        return true;
    default:
        return false;
    }
}

/// Truncates toward zero; false for what no int64 holds, NaN included.
bool toPosition(double samples, std::int64_t& position) noexcept {
    constexpr double limit = 0x1p63;
    if (!(samples > -limit && samples < limit))
        return false;
    position = static_cast<std::int64_t>(samples);
    return true;
}

} // namespace

void FLPCLient::renderEffect(const float* source, float* destination, int frames) {
    // An instrument hears no input, and plays silence while disabled, whichever slot is called.
    render(isInstrument() ? nullptr : source, destination, frames);
}

void FLPCLient::renderGenerator(float* destination, int frames) {
    if (!isInstrument()) {
        // An effect has nothing of its own to play.
        std::fill_n(destination, 2 * std::size_t(std::max(frames, 0)), 0.0f);
        return;
    }
    render(nullptr, destination, frames);
}

void FLPCLient::render(const float* source, float* destination, int frames) {
    applySettings();
    if (effect->pluginInfo().receivesMIDI)
        drainMIDIInput();
    const bool bypassed = disabled;
    takePositionResync();
    TimeInfo time{
        .tempo = hostTempo.load(), .samplePosition = positionInSamples, .isPlaying = hostPlaying};

    if (frames > 0 && bypassed) {
        const std::size_t samples = 2 * std::size_t(frames);
        if (source)
            std::memmove(destination, source, samples * sizeof(float));
        else
            std::fill_n(destination, samples, 0.0f);
        if (effect->pluginInfo().sendsMIDI)
            effect->clearAccumulatedOutputMidiMessages();
    } else {
        // The host may send more frames than it announced: they go through in pieces that fit.
        for (int done = 0; done < frames;) {
            const int piece = std::min(frames - done, pieceFrames);
            renderPiece(source ? source + 2 * done : nullptr, destination + 2 * done, piece, time);
            time.samplePosition += piece;
            done += piece;
        }
    }
    if (frames > 0)
        positionInSamples += frames;
}

void FLPCLient::applySettings() {
    const auto blockSize = static_cast<int>(hostBlockSize.load());
    const auto sampleRate = static_cast<int>(hostSampleRate.load());
    if (blockSize == blockSizeInForce && sampleRate == sampleRateInForce)
        return;

    // A host that announces no block size gets the effect's own piece length; one that announces
    // a huge size is served in pieces too, rather than with buffers of gigabytes.
    pieceFrames = blockSize > 0 ? std::min(blockSize, maxPieceFrames) : 512;
    if (const int limit = effect->maxFramesInProcess(); blockSize <= 0 && limit > 0)
        pieceFrames = limit;
    effect->resetFromHost(sampleRate, pieceFrames, isInstrument() ? 0 : 2, 2);
    blockSizeInForce = blockSize;
    sampleRateInForce = sampleRate;
    for (Vec<float>& buffer : inputBuffers)
        buffer.resize(pieceFrames);
    for (Vec<float>& buffer : outputBuffers)
        buffer.resize(pieceFrames);
    hostCommand.setLatency(effect->latencySamples(sampleRate));
}

void FLPCLient::drainMIDIInput() {
    const ScopedLock lock(midiInMutex);
    for (const MidiMessage& message : midiInQueue)
        effect->enqueueMIDIFromHost(message);
    midiInQueue.clear();
}

void FLPCLient::takePositionResync() noexcept {
    bool pending = true;
    if (!resyncPending.compare_exchange_strong(pending, false))
        return;
    std::int64_t position = 0;
    if (toPosition(double{samplesPerTick} * hostTime, position))
        positionInSamples = position;
}

void FLPCLient::renderPiece(const float* source, float* destination, int frames, TimeInfo time) {
    float* left = outputBuffers[0].data();
    float* right = outputBuffers[1].data();
    for (int i = 0; i < frames; ++i) {
        // Read before the destination is written: the host may pass one buffer for both.
        inputBuffers[0][i] = source ? source[2 * i] : 0.0f;
        inputBuffers[1][i] = source ? source[2 * i + 1] : 0.0f;
    }
    std::copy_n(inputBuffers[0].data(), frames, left);
    std::copy_n(inputBuffers[1].data(), frames, right);

    if (effect->pluginInfo().sendsMIDI)
        effect->clearAccumulatedOutputMidiMessages();
    const float* inputs[2] = {inputBuffers[0].data(), inputBuffers[1].data()};
    float* outputs[2] = {left, right};
    effect->processAudioFromHost(source ? std::span(inputs) : std::span<const float*>(), outputs,
                                 frames, time);

    for (int i = 0; i < frames; ++i) {
        destination[2 * i] = left[i];
        destination[2 * i + 1] = right[i];
    }
    if (effect->pluginInfo().sendsMIDI)
        sendOutputMIDI();
}

void FLPCLient::sendOutputMIDI() {
    for (const MidiMessage& message : effect->accumulatedOutputMidi()) {
        int packed = 0;
        if (packsForHost(message, packed))
            hostCommand.sendMIDIOut(packed);
    }
}

void FLPCLient::onHostEvent(int id, int value) noexcept {
    constexpr int tempoEvent = 0;
    if (id == tempoEvent)
        hostTempo = std::bit_cast<float>(value);
}

void FLPCLient::receiveMIDI(int packedMessage) {
    // Nothing would ever take them out again.
    if (!effect->pluginInfo().receivesMIDI)
        return;
    const MidiMessage message{.offset = 0,
                              .status = static_cast<std::uint8_t>(packedMessage),
                              .data1 = static_cast<std::uint8_t>(packedMessage >> 8),
                              .data2 = static_cast<std::uint8_t>(packedMessage >> 16)};
    const ScopedLock lock(midiInMutex);
    midiInQueue.pushBack(message);
}

std::intptr_t FLPCLient::startVoice(const FLPVoiceRecord& voice) {
    const float semitones = std::round(voice.pitch / 100.0f);
    if (!(semitones >= 0 && semitones <= 127) || freeVoiceCount == 0)
        return 0;
    const int note = static_cast<int>(semitones);
    const int slot = freeVoices[--freeVoiceCount];
    voices[slot] = {.active = true, .note = note};

    const float scaled = voice.velocity * 128.0f;
    // Truncation, kept within 1..127 (NaN counts as the softest).
    const int velocity = scaled >= 127 ? 127 : scaled >= 1 ? static_cast<int>(scaled) : 1;
    effect->enqueueMIDIFromHost({.offset = 0,
                                 .status = 0x90,
                                 .data1 = static_cast<std::uint8_t>(note),
                                 .data2 = static_cast<std::uint8_t>(velocity)});
    return slot + 1;
}

void FLPCLient::stopVoice(std::intptr_t handle) {
    if (handle < 1 || handle > maxVoices)
        return;
    const auto slot = static_cast<int>(handle - 1);
    if (!voices[slot].active)
        return;
    effect->enqueueMIDIFromHost({.offset = 0,
                                 .status = 0x80,
                                 .data1 = static_cast<std::uint8_t>(voices[slot].note),
                                 .data2 = 0});
    voices[slot].active = false;
    freeVoices[freeVoiceCount++] = slot;
}

} // namespace varno
