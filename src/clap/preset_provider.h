#pragma once

#include "clap/abi/preset_discovery.h"
#include "clap/descriptors.h"
#include "client/client.h"

#include <optional>

namespace varno {

/// Lists a client's factory presets to a host's browser. It never changes once it is built, so any
/// thread may call it. The host owns it through `record`, whose destroy frees it.
class CLAPPresetProvider {
public:
    CLAPPresetProvider(Owned<Client> effect, const Descriptors& descriptors,
                       const clap_preset_discovery_indexer_t& hostIndexer) noexcept;

    const clap_preset_discovery_provider_t* record() const noexcept { return &provdesc; }

    /// Declares the one file type and the one location, which is the plug-in itself.
    bool init_() const;
    bool get_metadata(std::uint32_t locationKind,
                      const clap_preset_discovery_metadata_receiver_t& receiver) const;

private:
    Owned<Client> client;
    const clap_preset_discovery_indexer_t& indexer;
    clap_universal_plugin_id_t thisPlugin;
    clap_preset_discovery_provider_t provdesc;
};

/// The index that a provider's load key stands for. Whether the bank has it is still to be seen.
std::optional<int> presetIndexOf(const char* loadKey) noexcept;

} // namespace varno
