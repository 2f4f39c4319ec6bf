/*
 * Drives one plug-in instance through its life: init, activation, processing and destroy. Calls go
 * through `call`, which uses the instance's own functions directly and fetches extension tables
 * through `table` each time. `isActive` remembers whether there is an activation to undo, so
 * `deactivate` may be called at any time. `render` ties it together: it chooses channels,
 * activates, processes in blocks and removes the latency.
 */
#include "host/plugin.h"

#include "clap/abi/preset_discovery.h"
#include "host/block.h"
#include "host/fail.h"

#include <algorithm>

namespace devhost {

Plugin::Plugin(const clap_plugin_t* created) : plugin(created) {
    if (!plugin || !call(&clap_plugin_t::init))
        fail("the plug-in could not be created");
}

Plugin::~Plugin() {
    deactivate();
    call(&clap_plugin_t::destroy);
}

// Ends the program for a missing extension, so `call` can use the table without a check.
const void* Plugin::table(const char* id) const {
    const void* found = call(&clap_plugin_t::get_extension, id);
    if (!found)
        fail(std::string("the plug-in has no ") + id);
    return found;
}

bool Plugin::selectChannels(std::size_t channels) const {
    // One request for the input port 0 and one for the output port 0, both with the same count and
    // no port type.
    const auto count = static_cast<std::uint32_t>(channels);
    const clap_audio_port_configuration_request_t requests[] = {
        {true, 0, count, nullptr, nullptr},
        {false, 0, count, nullptr, nullptr},
    };
    return call(&clap_plugin_configurable_audio_ports_t::apply_configuration, requests, 2);
}

bool Plugin::activate(double sampleRate, std::size_t maxFrames) {
    // Lets an active plug-in be activated again with another rate or block size.
    deactivate();
    // Follows the answer of `activate` alone: if `start_processing` then fails, the activation is
    // still there to be undone.
    isActive = call(&clap_plugin_t::activate, sampleRate, 1, static_cast<std::uint32_t>(maxFrames));
    return isActive && call(&clap_plugin_t::start_processing);
}

void Plugin::deactivate() {
    if (!isActive)
        return;
    call(&clap_plugin_t::stop_processing);
    call(&clap_plugin_t::deactivate);
    isActive = false;
}

bool Plugin::loadPreset(const std::string& loadKey) const {
    // A preset inside the plug-in has no path, so the location is null and the load key alone
    // names it.
    return call(&clap_plugin_preset_load_t::from_location, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                nullptr, loadKey.c_str());
}

void Plugin::flush(EventList& in, EventList& out) const {
    const clap_input_events_t inView = in.input();
    const clap_output_events_t outView = out.output();
    call(&clap_plugin_params_t::flush, &inView, &outView);
}

void Plugin::setValue(clap_id id, double value) const {
    EventList in = {.events = {{.param_value = paramValueEvent(id, value)}}};
    // With capacity 0 even the first event is refused, as 0 >= 0 holds in `tryPush`.
    EventList out = {.events = {}, .capacity = 0};
    flush(in, out);
}

Audio Plugin::process(Audio audio, std::size_t blockFrames) const {
    // Input and output are the same audio, so each block is replaced by its result.
    Block block(audio, audio);
    for (std::size_t start = 0; start < audio.frames(); start += blockFrames) {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488.
        const std::size_t frames = std::min(blockFrames, audio.frames() - start);
        if (call(&clap_plugin_t::process, block.at(start, frames)) == CLAP_PROCESS_ERROR)
            fail("the plug-in refused a block");
    }
    return audio;
}

Audio Plugin::render(Audio audio) {
    constexpr std::size_t blockFrames = 512;

    deactivate();
    if (!selectChannels(audio.channels.size()))
        fail("the plug-in does not take " + std::to_string(audio.channels.size()) + " channels");
    if (!activate(audio.sampleRate, blockFrames))
        fail("the plug-in does not run at " + std::to_string(audio.sampleRate) + " Hz");

    // Asked for after activation, since a plug-in's latency may depend on the sample rate.
    const std::uint32_t latency = call(&clap_plugin_latency_t::get);
    for (std::vector<float>& channel : audio.channels)
        channel.resize(channel.size() + latency);
    audio = process(std::move(audio), blockFrames);
    for (std::vector<float>& channel : audio.channels)
        channel.erase(channel.begin(), channel.begin() + latency);
    return audio;
}

} // namespace devhost
