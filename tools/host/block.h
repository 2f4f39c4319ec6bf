#pragma once

#include "clap/abi/plugin.h"
#include "host/audio.h"
#include "host/event_list.h"

#include <vector>

namespace devhost {

/// The argument of a plug-in's process call: a window onto an input and an output recording, which
/// may be the same one, and the events that go each way.
class Block {
public:
    Block(Audio& input, Audio& output);
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// Moves the window. Does not allocate.
    const clap_process_t* at(std::size_t start, std::size_t frames);

    EventList inEvents;
    EventList outEvents;
    clap_process_t record{};

private:
    struct Port {
        explicit Port(Audio& recording);
        void seek(std::size_t frame);

        Audio& audio;
        std::vector<float*> pointers;
        clap_audio_buffer_t buffer{};
    };

    Port inPort;
    Port outPort;
    clap_input_events_t inView = inEvents.input();
    clap_output_events_t outView = outEvents.output();
};

} // namespace devhost
