#pragma once

#include "clap/abi/preset_discovery.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace devhost {

struct PresetEntry {
    std::string name;
    std::string loadKey;
    std::string pluginId; ///< the ABI's name, a colon and the id
    std::uint32_t flags = 0;
};

/// Owns a factory's first preset provider, and collects what it says.
class PresetBrowser {
public:
    /// Ends the program when there is no provider or it does not start.
    explicit PresetBrowser(const clap_preset_discovery_factory_t& factory);
    PresetBrowser(const PresetBrowser&) = delete;
    PresetBrowser& operator=(const PresetBrowser&) = delete;
    ~PresetBrowser();

    /// The file types and locations, a line each, in the order they were declared.
    const std::vector<std::string>& declarations() const { return declared; }

    /// The presets at a location without a path, or nothing when the provider does not know its
    /// kind. The provider is asked to stop after `limit`.
    std::optional<std::vector<PresetEntry>>
    list(std::uint32_t kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
         std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

private:
    std::vector<std::string> declared;
    clap_preset_discovery_indexer_t indexer;
    const clap_preset_discovery_provider_t* provider = nullptr;
};

} // namespace devhost
