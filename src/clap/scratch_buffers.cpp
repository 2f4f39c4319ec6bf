/*
 * Passes a host block through private buffers in three steps, copy in, process and copy out, with
 * channel counts taken from the pointer lists that resizeScratchBuffers must have sized
 * beforehand.
 */
#include "clap/scratch_buffers.h"

#include <algorithm>

namespace varno {
namespace {

void growChannels(Vec<Vec<float>>& channels, std::size_t count, int frames) {
    // Never shrinks the outer list, since dropping channels would free buffers that a wider layout
    // may want again.
    channels.resize(std::max(channels.size(), count));
    for (std::size_t i = 0; i < count; ++i)
        channels[i].resize(frames);
}

} // namespace

void ScratchBuffers::resizeScratchBuffers(int maxFrames, LegalIO layout) {
    growChannels(inputScratch, layout.numInputChannels, maxFrames);
    growChannels(outputScratch, layout.numOutputChannels, maxFrames);
    inputPointers.resize(layout.numInputChannels);
    outputPointers.resize(layout.numOutputChannels);
}

void ScratchBuffers::render(Client& client, const clap_process_t& block, TimeInfo time) {
    const auto frames = static_cast<int>(block.frames_count);

    for (std::size_t i = 0; i < inputPointers.size(); ++i) {
        std::copy_n(block.audio_inputs[0].data32[i], frames, inputScratch[i].data());
        // Set anew for each block, because processAudioFromHost moves these pointers along when it
        // splits.
        inputPointers[i] = inputScratch[i].data();
    }
    for (std::size_t i = 0; i < outputPointers.size(); ++i)
        outputPointers[i] = outputScratch[i].data();

    client.processAudioFromHost(inputPointers, outputPointers, frames, time);

    for (std::size_t i = 0; i < outputPointers.size(); ++i)
        std::copy_n(outputScratch[i].data(), frames, block.audio_outputs[0].data32[i]);
}

} // namespace varno
