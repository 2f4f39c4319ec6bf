/*
 * Builds the record through which a host drives one instance, and answers its requests for
 * extensions. The entries are wrapped by callback(), which recovers the instance from plugin_data
 * and then calls the function here; these mostly forward to CLAPClient. The extension tables are
 * shared, so only the record itself is tied to an instance.
 */
#include "clap/callbacks/tables.h"
#include "clap/clap_client.h"
#include "core/text.h"

namespace varno {
namespace {

// Queries of the host wait for this call, and the CLAPClient constructor makes none itself.
bool plugin_init(CLAPClient& instance) {
    instance.initFun();
    return true;
}

// Frees the instance that the record's plugin_data points to, so nothing may use either
// afterwards. callback() touches only its own local once this returns.
void plugin_destroy(CLAPClient& instance) {
    destroyAndFree(&instance);
}

// The smallest block size is ignored because buffers are sized for the largest, and any shorter
// block fits those.
bool plugin_activate(CLAPClient& instance, double sampleRate, std::uint32_t /*minFrames*/,
                     std::uint32_t maxFrames) {
    return instance.activate(sampleRate, maxFrames);
}

void plugin_deactivate(CLAPClient& instance) {
    instance.deactivate();
}

// Nothing is left to prepare, since activation has already sized the buffers and reset the client.
bool plugin_start_processing(CLAPClient&) {
    return true;
}

void plugin_stop_processing(CLAPClient&) {}

void plugin_reset(CLAPClient& instance) {
    instance.reset();
}

clap_process_status plugin_process(CLAPClient& instance, const clap_process_t* block) {
    return instance.process(*block);
}

// Takes the record itself, not an instance, so it goes into the table without callback().
void plugin_on_main_thread(const clap_plugin_t*) {}

std::uint32_t plugin_latency_get(CLAPClient& instance) {
    return instance.latency();
}

constexpr clap_plugin_latency_t latencyExtension = {.get = callback<plugin_latency_get>};

const void* plugin_get_extension(CLAPClient& instance, const char* wanted) {
    const PluginInfo& info = instance.client().pluginInfo();
    const struct {
        std::string_view id;
        const void* table;
    } extensions[] = {
        {CLAP_EXT_PARAMS, &paramsExtension},
        {CLAP_EXT_AUDIO_PORTS, &audioPortsExtension},
        {CLAP_EXT_GUI, info.hasGUI ? &guiExtension : nullptr},
        {CLAP_EXT_LATENCY, &latencyExtension},
        {CLAP_EXT_STATE, &stateExtension},
        {CLAP_EXT_PRESET_LOAD, &presetLoadExtension},
        {CLAP_EXT_PRESET_LOAD_COMPAT, &presetLoadExtension},
        {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS, &configurableAudioPortsExtension},
        {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT, &configurableAudioPortsExtension},
        {CLAP_EXT_NOTE_PORTS, info.receivesMIDI || info.sendsMIDI ? &notePortsExtension : nullptr},
    };
    // Compares ids as text. An extension that this plug-in lacks has a null table, so the host
    // gets the same answer as for an unknown id. The compatibility ids lead to the same tables as
    // the current ones.
    for (const auto& [id, table] : extensions)
        if (id == textOf(wanted))
            return table;
    return nullptr;
}

} // namespace

// Keeps the addresses of both arguments, so they must outlive the record. The instance is not
// otherwise touched, which allows the call from the CLAPClient constructor, before that object is
// complete.
clap_plugin_t makePluginRecord(const clap_plugin_descriptor_t& desc,
                               CLAPClient& instance) noexcept {
    return {
        .desc = &desc,
        .plugin_data = &instance,
        .init = callback<plugin_init>,
        .destroy = callback<plugin_destroy>,
        .activate = callback<plugin_activate>,
        .deactivate = callback<plugin_deactivate>,
        .start_processing = callback<plugin_start_processing>,
        .stop_processing = callback<plugin_stop_processing>,
        .reset = callback<plugin_reset>,
        .process = callback<plugin_process>,
        .get_extension = callback<plugin_get_extension>,
        .on_main_thread = plugin_on_main_thread,
    };
}

} // namespace varno
