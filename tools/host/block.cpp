/*
 * Fills in a CLAP process record once, then moves it along the recordings by changing just the
 * channel pointers and the frame count.
 */
#include "host/block.h"

namespace devhost {

Block::Port::Port(Audio& recording) : audio(recording), pointers(audio.channels.size()) {
    buffer.data32 = pointers.data();
    buffer.channel_count = static_cast<std::uint32_t>(pointers.size());
}

// Must run before the pointers are used, as they start out null. Nothing checks the position
// against the recording's length.
void Block::Port::seek(std::size_t frame) {
    for (std::size_t i = 0; i < pointers.size(); ++i)
        pointers[i] = audio.channels[i].data() + frame;
}

Block::Block(Audio& input, Audio& output) : inPort(input), outPort(output) {
    constexpr int unknownTime = -1;
    record = {.steady_time = unknownTime,
              .frames_count = 0,
              .transport = nullptr,
              .audio_inputs = &inPort.buffer,
              .audio_outputs = &outPort.buffer,
              .audio_inputs_count = 1,
              .audio_outputs_count = 1,
              .in_events = &inView,
              .out_events = &outView};
}

// Returns the same record each time, so a later call changes what an earlier result shows.
const clap_process_t* Block::at(std::size_t start, std::size_t frames) {
    inPort.seek(start);
    outPort.seek(start);
    record.frames_count = static_cast<std::uint32_t>(frames);
    return &record;
}

} // namespace devhost
