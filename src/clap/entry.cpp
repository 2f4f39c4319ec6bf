/*
 * Leads a host from clap_entry through a factory chosen by id to the descriptors, a plug-in
 * instance or a preset provider. The descriptors are shared and filled once from a temporary
 * client, while each object created gets a client of its own. Created objects are released to the
 * host and live until it calls their destroy.
 */
#include "clap/clap_client.h"
#include "clap/descriptors.h"
#include "clap/preset_provider.h"
#include "core/fp_control.h"
#include "core/once.h"
#include "core/text.h"
#include "effect/velmora_client.h"

// The library's one export and the two factories behind it, which any thread may call. This is the
// only file of the binding that knows which effect it wraps.

namespace varno {
namespace {

Owned<Client> makeClient() {
    return mallocNew<velmora::VelmoraClient>();
}

/// Filled on first use, and only read from then on.
const Descriptors& descriptors() {
    // constinit rules out construction at run time, so the Once alone settles which caller fills
    // the object. The temporary client dies at the end of that statement; the descriptors keep
    // copies of its strings.
    static constinit Descriptors shared;
    static constinit Once filled;
    filled.call([] { shared.get_descriptor_from_client(*makeClient()); });
    return shared;
}

std::uint32_t factory_get_plugin_count(const clap_plugin_factory_t*) {
    return 1;
}

const clap_plugin_descriptor_t* factory_get_plugin_descriptor(const clap_plugin_factory_t*,
                                                              std::uint32_t index) {
    const ScopedFPControl floatingPoint;
    return index == 0 ? &descriptors().plugin() : nullptr;
}

const clap_plugin_t* factory_create_plugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                           const char* id) {
    const ScopedFPControl floatingPoint;
    const clap_plugin_descriptor_t& desc = descriptors().plugin();
    // Compares characters, not pointers, since the host may pass its own copy of the id.
    if (textOf(id) != desc.id)
        return nullptr;
    // release() gives up ownership, as the record returned lies inside the CLAPClient and has to
    // outlive this call.
    return mallocNew<CLAPClient>(makeClient(), desc, *host).release()->get_clap_plugin();
}

std::uint32_t preset_discovery_count(const clap_preset_discovery_factory_t*) {
    return 1;
}

const clap_preset_discovery_provider_descriptor_t*
preset_discovery_get_descriptor(const clap_preset_discovery_factory_t*, std::uint32_t index) {
    const ScopedFPControl floatingPoint;
    return index == 0 ? &descriptors().provider() : nullptr;
}

const clap_preset_discovery_provider_t*
preset_discovery_create(const clap_preset_discovery_factory_t*,
                        const clap_preset_discovery_indexer_t* indexer, const char* id) {
    const ScopedFPControl floatingPoint;
    if (textOf(id) != descriptors().provider().id)
        return nullptr;
    return mallocNew<CLAPPresetProvider>(makeClient(), descriptors(), *indexer).release()->record();
}

constexpr clap_plugin_factory_t g_factory = {
    .get_plugin_count = factory_get_plugin_count,
    .get_plugin_descriptor = factory_get_plugin_descriptor,
    .create_plugin = factory_create_plugin,
};

constexpr clap_preset_discovery_factory_t g_presetfactory = {
    .count = preset_discovery_count,
    .get_descriptor = preset_discovery_get_descriptor,
    .create = preset_discovery_create,
};

// Nothing to prepare: the descriptors are filled by the first call that needs them, so deinit has
// nothing to undo.
bool clap_entry_init(const char*) {
    return true;
}

void clap_entry_deinit() {}

const void* clap_factory_entry(const char* factoryId) {
    const ScopedFPControl floatingPoint;
    const std::string_view id = textOf(factoryId);
    if (id == CLAP_PLUGIN_FACTORY_ID)
        return &g_factory;
    if (id == CLAP_PRESET_DISCOVERY_FACTORY_ID || id == CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT)
        return &g_presetfactory;
    return nullptr;
}

} // namespace
} // namespace varno

// extern "C" directly on the declaration keeps the name unmangled for the host's lookup and gives
// the const object external linkage, which it would otherwise lack.
extern "C" [[gnu::visibility("default")]] constinit const clap_plugin_entry_t clap_entry = {
    .clap_version = CLAP_VERSION,
    .init = varno::clap_entry_init,
    .deinit = varno::clap_entry_deinit,
    .get_factory = varno::clap_factory_entry,
};
