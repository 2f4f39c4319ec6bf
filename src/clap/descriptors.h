#pragma once

#include "clap/abi/preset_discovery.h"
#include "client/client.h"

namespace varno {

/// What a host reads about a plug-in and its preset provider before it creates either. The records
/// point into this object, so it stays where it is for as long as a host may look.
class Descriptors {
public:
    constexpr Descriptors() = default;
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;

    /// Fills both records. Never while a host holds one of them.
    void get_descriptor_from_client(const Client& client) noexcept;

    const clap_plugin_descriptor_t& plugin() const noexcept { return desc; }
    const clap_preset_discovery_provider_descriptor_t& provider() const noexcept {
        return providerDesc;
    }

private:
    void listFeatures(const Client& client) noexcept;

    clap_plugin_descriptor_t desc{};
    clap_preset_discovery_provider_descriptor_t providerDesc{};

    char id[128]{};
    char providerId[128]{};
    char name[128]{};
    char vendor[128]{};
    char url[256]{};
    char versionBuf[64]{};
    const char* features[8]{};
};

} // namespace varno
