#pragma once

#include "clap/abi/extensions.h"
#include "core/fp_control.h"

// The tables through which a host calls an instance. The extensions' are shared by all instances.

namespace varno {

class CLAPClient;

clap_plugin_t makePluginRecord(const clap_plugin_descriptor_t& desc, CLAPClient& instance) noexcept;

extern const clap_plugin_params_t paramsExtension;
extern const clap_plugin_audio_ports_t audioPortsExtension;
extern const clap_plugin_configurable_audio_ports_t configurableAudioPortsExtension;
extern const clap_plugin_note_ports_t notePortsExtension;
extern const clap_plugin_state_t stateExtension;
extern const clap_plugin_preset_load_t presetLoadExtension;
extern const clap_plugin_gui_t guiExtension;

/// Makes a table entry of a function that takes the instance first. It runs in our own
/// floating-point state, whatever the host's is.
template <auto function, class... Args>
auto callback(const clap_plugin_t* plugin, Args... args) {
    const ScopedFPControl floatingPoint;
    return function(*static_cast<CLAPClient*>(plugin->plugin_data), args...);
}

} // namespace varno
