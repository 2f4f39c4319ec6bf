/*
 * Describes an instance's ports to the host, picks a channel layout for the host's requests and
 * checks that a block fits the layout in force. Whether a port exists follows from the client's
 * maximum over its layouts, while its width follows from `current`. A port can therefore be
 * present with no channels: with layouts of 0 in, 2 out and 2 in, 2 out, selecting the first keeps
 * the input port at width 0.
 */
#include "clap/audio_ports.h"

#include "core/text.h"

#include <algorithm>

namespace varno {
namespace {

std::uint32_t channelsOf(LegalIO layout, bool isInput) noexcept {
    return isInput ? layout.numInputChannels : layout.numOutputChannels;
}

// Null for widths without a name here, such as 0 or 6.
const char* portTypeFor(std::uint32_t channels) noexcept {
    if (channels == 1)
        return "mono";
    return channels == 2 ? "stereo" : nullptr;
}

} // namespace

std::uint32_t AudioPorts::count(bool isInput) const noexcept {
    return (isInput ? client.maxInputs() : client.maxOutputs()) > 0 ? 1 : 0;
}

bool AudioPorts::describe(std::uint32_t index, bool isInput,
                          clap_audio_port_info_t& info) const noexcept {
    // With at most one port, this leaves only index 0, or nothing at all for a direction that has
    // no port.
    if (index >= count(isInput))
        return false;
    info.id = index;
    copyText(isInput ? "Input" : "Output", info.name);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = channelsOf(current, isInput);
    info.port_type = portTypeFor(info.channel_count);
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

std::optional<LegalIO> AudioPorts::findLayout(std::span<const Request> requests) const noexcept {
    for (const LegalIO layout : client.legalIOs()) {
        // A port that we do not have counts as one without channels.
        const auto isMet = [&](const Request& request) {
            const bool isMain = request.port_index == 0;
            return request.channel_count == (isMain ? channelsOf(layout, request.is_input) : 0);
        };
        // The order of legalIOs decides between candidates, and an empty request list accepts the
        // first. With layouts 1/1 and 2/2, a request for 2 input channels on port 0 yields 2/2, so
        // the output changes as well though nobody asked for it.
        if (std::ranges::all_of(requests, isMet))
            return layout;
    }
    return std::nullopt;
}

bool AudioPorts::match(const clap_process_t& block) const noexcept {
    return match({block.audio_inputs, block.audio_inputs_count}, true) &&
           match({block.audio_outputs, block.audio_outputs_count}, false);
}

bool AudioPorts::match(std::span<const clap_audio_buffer_t> buffers, bool isInput) const noexcept {
    // The count is compared first: after it, the span holds at most one buffer, and the emptiness
    // test keeps buffers[0] from being read when there is none.
    return buffers.size() == count(isInput) &&
           (buffers.empty() || buffers[0].channel_count == channelsOf(current, isInput));
}

} // namespace varno
