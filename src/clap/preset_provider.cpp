/*
 * Shows the client's factory presets to a host's preset indexer. The host reaches the object
 * through callbacks: init_ declares a file type and a location, and get_metadata then reports the
 * presets at that location, each with its index as load key. presetIndexOf turns such a key back
 * into an index.
 */
#include "clap/preset_provider.h"

#include "core/fp_control.h"
#include "core/text.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace varno {
namespace {

/// A load key is the preset's index in decimal.
constexpr std::size_t maxLoadKeyLength = 23;

constexpr clap_preset_discovery_filetype_t filetype = {
    .name = "Varno CLAP chunk",
    .description = "Varno factory preset format",
    .file_extension = "patch",
};

// This kind of location means the presets are inside the plug-in, so there is no path to give.
constexpr clap_preset_discovery_location_t factoryLocation = {
    .flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
    .name = "Factory presets",
    .kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
    .location = nullptr,
};

// provider_data is the this pointer set in the constructor, so the object must stay at one address
// while the host holds the record.
CLAPPresetProvider* ownerOf(const clap_preset_discovery_provider_t* provider) noexcept {
    return static_cast<CLAPPresetProvider*>(provider->provider_data);
}

bool provider_init(const clap_preset_discovery_provider_t* provider) {
    const ScopedFPControl floatingPoint;
    return ownerOf(provider)->init_();
}

void provider_destroy(const clap_preset_discovery_provider_t* provider) {
    const ScopedFPControl floatingPoint;
    destroyAndFree(ownerOf(provider));
}

bool provider_get_metadata(const clap_preset_discovery_provider_t* provider,
                           std::uint32_t locationKind, const char* /*location*/,
                           const clap_preset_discovery_metadata_receiver_t* receiver) {
    const ScopedFPControl floatingPoint;
    return ownerOf(provider)->get_metadata(locationKind, *receiver);
}

const void* provider_get_extension(const clap_preset_discovery_provider_t*, const char*) {
    return nullptr;
}

} // namespace

// The ids and the descriptor are kept as pointers, so descriptors has to outlive this object.
CLAPPresetProvider::CLAPPresetProvider(Owned<Client> effect, const Descriptors& descriptors,
                                       const clap_preset_discovery_indexer_t& hostIndexer) noexcept
    : client(std::move(effect)),
      indexer(hostIndexer), thisPlugin{.abi = "clap", .id = descriptors.plugin().id},
      provdesc{.desc = &descriptors.provider(),
               .provider_data = this,
               .init = provider_init,
               .destroy = provider_destroy,
               .get_metadata = provider_get_metadata,
               .get_extension = provider_get_extension} {}

bool CLAPPresetProvider::init_() const {
    indexer.declare_filetype(&indexer, &filetype);
    indexer.declare_location(&indexer, &factoryLocation);
    return true;
}

bool CLAPPresetProvider::get_metadata(
    std::uint32_t locationKind, const clap_preset_discovery_metadata_receiver_t& receiver) const {
    if (locationKind != factoryLocation.kind)
        return false;

    const PresetBank& bank = client->presetBank();
    for (int index = 0; index < bank.numPresets(); ++index) {
        char loadKey[maxLoadKeyLength + 1];
        std::snprintf(loadKey, sizeof loadKey, "%d", index);
        // False means the host wants no more presets. Stopping is not an error, so the call still
        // returns true.
        if (!receiver.begin_preset(&receiver, bank.presetName(index).cString(), loadKey))
            break;
        receiver.add_plugin_id(&receiver, &thisPlugin);
        receiver.set_flags(&receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    }
    return true;
}

// A key of "12" gives 12. The result is not compared with a bank: "-1" gives -1, so the range is
// the caller's to check.
std::optional<int> presetIndexOf(const char* loadKey) noexcept {
    if (!loadKey || textOf(loadKey).size() > maxLoadKeyLength)
        return std::nullopt;
    char* end = nullptr;
    const long long index = std::strtoll(loadKey, &end, 10);
    // end stays at the start when there are no digits. A number too large for long long comes back
    // as its limit, which does not fit int and is refused, as is 3000000000.
    if (end == loadKey || !std::in_range<int>(index))
        return std::nullopt;
    return static_cast<int>(index);
}

} // namespace varno
