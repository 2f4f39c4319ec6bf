/*
 * Answers the host's questions about audio and note ports and lets it choose another channel
 * layout. The audio side rests on the instance's AudioPorts, which holds the layout in force; the
 * note side rests only on what the plug-in's info says about MIDI. Testing and applying a
 * configuration share layoutFor, so both reach the same verdict as long as the instance's state
 * hasn't changed in between.
 */
#include "clap/callbacks/tables.h"
#include "clap/clap_client.h"

namespace varno {
namespace {

using Request = AudioPorts::Request;

std::uint32_t plugin_audio_ports_count(CLAPClient& instance, bool isInput) {
    return instance.ports().count(isInput);
}

bool plugin_audio_ports_get(CLAPClient& instance, std::uint32_t index, bool isInput,
                            clap_audio_port_info_t* info) {
    return instance.ports().describe(index, isInput, *info);
}

/// Nothing while active, because the audio thread's buffers are sized for the present layout.
std::optional<LegalIO> layoutFor(CLAPClient& instance, std::span<const Request> requests) {
    return instance.isActive() ? std::nullopt : instance.ports().findLayout(requests);
}

bool plugin_conf_can_apply_config(CLAPClient& instance, const Request* requests,
                                  std::uint32_t count) {
    // The span only views the host's array for the length of this call.
    return layoutFor(instance, {requests, count}).has_value();
}

// Selects a layout only after all requests are met, so a refusal leaves the old one in force.
// Nothing is resized here: the next activation sizes the buffers and tells the client its new
// channel counts.
bool plugin_conf_apply_config(CLAPClient& instance, const Request* requests, std::uint32_t count) {
    const std::optional<LegalIO> layout = layoutFor(instance, {requests, count});
    if (layout)
        instance.ports().select(*layout);
    return layout.has_value();
}

// Input and output are independent: a plug-in that receives MIDI but sends none has one note input
// and no note output.
std::uint32_t plugin_note_ports_count(CLAPClient& instance, bool isInput) {
    const PluginInfo& info = instance.client().pluginInfo();
    return (isInput ? info.receivesMIDI : info.sendsMIDI) ? 1 : 0;
}

bool plugin_note_ports_get(CLAPClient& instance, std::uint32_t index, bool isInput,
                           clap_note_port_info_t* info) {
    // Covers both a direction without a note port and an index past 0.
    if (index >= plugin_note_ports_count(instance, isInput))
        return false;
    *info = {.id = index,
             .supported_dialects = CLAP_NOTE_DIALECT_MIDI,
             .preferred_dialect = CLAP_NOTE_DIALECT_MIDI,
             .name = "Events"};
    return true;
}

} // namespace

constinit const clap_plugin_audio_ports_t audioPortsExtension = {
    .count = callback<plugin_audio_ports_count>,
    .get = callback<plugin_audio_ports_get>,
};

constinit const clap_plugin_configurable_audio_ports_t configurableAudioPortsExtension = {
    .can_apply_configuration = callback<plugin_conf_can_apply_config>,
    .apply_configuration = callback<plugin_conf_apply_config>,
};

constinit const clap_plugin_note_ports_t notePortsExtension = {
    .count = callback<plugin_note_ports_count>,
    .get = callback<plugin_note_ports_get>,
};

} // namespace varno
