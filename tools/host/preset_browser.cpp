/*
 * Plays the host's side of CLAP preset discovery for one provider and turns its callbacks into
 * plain strings and entries. Construction passes the provider an indexer whose callbacks append to
 * the browser's own list of declarations. Each later listing passes a temporary receiver whose
 * callbacks fill a local collection. Both routes recover their C++ target from the untyped data
 * pointer in the CLAP struct, so that pointer must match the type the callbacks cast to.
 */
#include "host/preset_browser.h"

#include "host/fail.h"

namespace devhost {
namespace {

using Indexer = clap_preset_discovery_indexer_t;
using Receiver = clap_preset_discovery_metadata_receiver_t;

bool declare(const Indexer* indexer, const std::string& line) {
    static_cast<std::vector<std::string>*>(indexer->indexer_data)->push_back(line);
    return true;
}

bool declareFiletype(const Indexer* indexer, const clap_preset_discovery_filetype_t* type) {
    return declare(indexer, std::string("file type ") + type->name + ", *." + type->file_extension);
}

bool declareLocation(const Indexer* indexer, const clap_preset_discovery_location_t* location) {
    return declare(indexer, std::string("location ") + location->name + ", kind " +
                                std::to_string(location->kind) + ", flags " +
                                std::to_string(location->flags));
}

struct Listing {
    std::vector<PresetEntry> presets;
    std::size_t limit;
};

Listing& listingOf(const Receiver* receiver) {
    return *static_cast<Listing*>(receiver->receiver_data);
}

bool beginPreset(const Receiver* receiver, const char* name, const char* loadKey) {
    Listing& listing = listingOf(receiver);
    // With a limit of 2, the third call finds two entries stored and returns false, which tells
    // the provider to stop; a limit of 0 refuses the first.
    if (listing.presets.size() >= listing.limit)
        return false;
    listing.presets.push_back({name, loadKey, {}});
    return true;
}

void addPluginId(const Receiver* receiver, const clap_universal_plugin_id_t* plugin) {
    // Details carry no preset index and go to the newest entry, so an accepted begin_preset must
    // come first.
    listingOf(receiver).presets.back().pluginId += std::string(plugin->abi) + ':' + plugin->id;
}

void setFlags(const Receiver* receiver, std::uint32_t flags) {
    // Repeated calls accumulate: 1 followed by 4 leaves 5.
    listingOf(receiver).presets.back().flags |= flags;
}

// Being generic, it converts to each void callback type whatever its parameters.
constexpr auto ignore = [](auto...) {};

} // namespace

PresetBrowser::PresetBrowser(const clap_preset_discovery_factory_t& factory)
    : indexer{.clap_version = CLAP_VERSION,
              .name = "Velmora development host",
              .vendor = nullptr,
              .url = nullptr,
              .version = nullptr,
              .indexer_data = &declared,
              .declare_filetype = declareFiletype,
              .declare_location = declareLocation,
              .declare_soundpack = [](auto...) { return false; },
              .get_extension = [](auto...) -> const void* { return nullptr; }} {
    // The provider receives the address of a member, which in turn points at another, so the
    // browser must stay where it was built.
    if (const auto* first = factory.get_descriptor(&factory, 0))
        provider = factory.create(&factory, &indexer, first->id);
    // A null provider covers both an empty factory and a failed create. The destructor and list()
    // use the pointer unchecked, so execution must not continue past this failure.
    if (!provider || !provider->init(provider))
        fail("the plug-in's presets could not be listed");
}

PresetBrowser::~PresetBrowser() {
    provider->destroy(provider);
}

std::optional<std::vector<PresetEntry>> PresetBrowser::list(std::uint32_t kind,
                                                            std::size_t limit) const {
    Listing listing{{}, limit};
    const Receiver receiver = {.receiver_data = &listing,
                               .on_error = ignore,
                               .begin_preset = beginPreset,
                               .add_plugin_id = addPluginId,
                               .set_soundpack_id = ignore,
                               .set_flags = setFlags,
                               .add_creator = ignore,
                               .set_description = ignore,
                               .set_timestamps = ignore,
                               .add_feature = ignore,
                               .add_extra_info = ignore};
    // A false result drops any entries already collected, whereas an empty vector means the call
    // succeeded without reporting presets.
    if (!provider->get_metadata(provider, kind, nullptr, &receiver))
        return std::nullopt;
    return listing.presets;
}

} // namespace devhost
